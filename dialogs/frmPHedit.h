#pragma once
// The polyhedron editor: the nine facet-tilt shares of the polyhedron model as percentages, a figure of one
// facet of the selected tilt with the excitation and emission directions, and a graph of the shares over the
// tilt. It works on the Parameters dialog underneath: it starts from that dialog's entries, and its OK hands the
// shares back to it, to be stored with the dialog's other entries.
#include "dialogs/ToolWindow.h"
#include "engine/PolyEdit.h"

#include <QColor>
#include <QPointer>
#include <array>
#include <cstdint>

class ChartControl;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class PictureBox;
class Surface;
class UpDown;
class frmParam;

class frmPHedit : public ToolDialog {
    Q_OBJECT
  public:
    explicit frmPHedit(frmParam *owner);
    ~frmPHedit() override;
    void Form_Load();

    // 0 Normalize, 1 Cancel, 2 OK, 3 Clear.
    void cmdPolyEdit_Click(int index);
    void sldTilt_Change();
    void sldTilt_Scroll();
    void updArea_DownClick();
    void updArea_UpClick();

    int16_t CurClass() const { return curClass_; }
    const PolyAreas &AreaPct() const { return areaPct_; }

    // The figure's two parts on any surface in twips (the picture, or a recording surface in tests).
    static void DrawFacet(Surface &target, float tiltDeg, QColor facet, QColor projection);
    static void DrawDirection(Surface &target, float angleDeg, QColor colour);

    ChartControl *graPoly = nullptr;
    QSlider *sldTilt = nullptr;
    QFrame *fraFig = nullptr;
    PictureBox *picFigure = nullptr;
    std::array<QLabel *, 4> lblFig{}; // "hv", "e", "-", "Area"
    QFrame *fraHold = nullptr;
    std::array<QLabel *, 5> lblPercent{}; // 0 "Area", 1 "Tilt angle", 3 "o", 4 "%"
    QLineEdit *txtTilt = nullptr;
    QLineEdit *txtArea = nullptr;
    UpDown *updArea = nullptr;
    std::array<QPushButton *, 4> cmdPolyEdit{};

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void BuildControls();
    void PlaceControls();
    void DrawFigure();
    void PlaceFigureLabels();
    void DrawAreaGraph();
    // Every text the code writes goes through the box's change handler, even an unchanged one.
    void SetAreaText(const QString &text);
    void txtArea_Change();
    bool txtArea_KeyDown(int key);
    void txtArea_KeyPress(int keyAscii);
    void Step(int direction);

    QPointer<frmParam> owner_;
    int16_t curClass_ = 1;
    PolyAreas areaPct_{};
    int graphH_ = 0; // twips
};

// Opens the editor over the Parameters dialog (its polyhedron "Edit..." button; nullptr: the open one) and
// returns when it closes; nothing without the dialog.
void ShowPolyEdit(frmParam *param = nullptr);
