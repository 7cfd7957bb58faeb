#pragma once
// The model test ("Model Summary"): a census of the structure model, the messages of both check levels and a
// verdict icon whose tooltip names it.
#include "dialogs/ToolWindow.h"
#include "engine/ModelTest.h"
#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

class frmModTest : public ToolDialog {
    Q_OBJECT
  public:
    explicit frmModTest(QWidget *parent = nullptr);
    ~frmModTest() override;
    // Commits the Model grid, runs the checks and shows the result.
    void Form_Load();

    std::array<QLabel *, 7> lblModTest{};
    std::array<QLabel *, 8> lblModPar{};
    std::array<QFrame *, 2> Line{};
    QPlainTextEdit *txtModTest = nullptr;
    QLabel *lblBad = nullptr; // the verdict icon, its tooltip the verdict words
    QPushButton *cmdModTest = nullptr;
    ModelTestReport report;
};

// The program's own check-mark icon of a passed test, drawn at the given size.
QPixmap CheckMarkIcon(int size);

// Shows the model test modally (Tools/Model/Test Model... while the Model window is active).
bool ShowModelTest();
