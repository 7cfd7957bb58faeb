#pragma once
// The Print Options dialog: the report printer, font, font size, margin and page orientation. Nothing is
// stored before OK; a printer chosen in the list is the platform's current printer at once.
#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPixmap;
class QPushButton;
class QRadioButton;

class frmPrintOpt final : public QDialog {
    Q_OBJECT
  public:
    explicit frmPrintOpt(QWidget *parent = nullptr);
    ~frmPrintOpt() override;

    void cboPrinter_Click();
    void cboFont_Click();
    void optOrientation_Click();
    // 0 OK, 1 Cancel.
    void cmdPrintOpt_Click(int index);

    QComboBox *cboPrinter = nullptr;
    std::array<QGroupBox *, 2> fraPrintOpt{};
    std::array<QRadioButton *, 2> optOrientation{};
    std::array<QLabel *, 2> imgOrientation{};
    QComboBox *cboMargin = nullptr;
    QComboBox *cboFont = nullptr;
    QComboBox *cboSize = nullptr;
    QLabel *lblFont = nullptr;
    std::array<QPushButton *, 2> cmdPrintOpt{};

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// The typed entries as OK stores them: sizes 4..36 pt and margins 0.5..5 cm, text that is no number the lower
// limit, either decimal mark.
int16_t ClampFontSize(const QString &text);
float ClampMargin(const QString &text);
// The picture of a page in either orientation.
QPixmap OrientationPicture(bool landscape);
