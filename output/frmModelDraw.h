#pragma once
// The "Model Layout" window: the sample model drawn to scale on one picture, redrawn whenever the data behind
// it change, copied to the clipboard as a bitmap and printed through the same drawing procedure. A right click
// opens the drawing pop-up (Copy Figure, Colours, Legend).
#include "engine/ModelLayout.h"
#include <QWidget>
#include <cstdint>

class PictureBox;
class QMenu;
class QAction;
class Surface;
class mdiMain;

class frmModelDraw : public QWidget {
    Q_OBJECT
  public:
    explicit frmModelDraw(QWidget *parent = nullptr);
    ~frmModelDraw() override;

    // Public switches, also set by the workspace: colour fills (else hatching only) and the legend.
    bool Colours = true;
    bool Legend = false;
    bool InResize = false;
    ModelDrawState State;
    PictureBox *picModelDraw = nullptr;

    // Window events.
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();
    void picModelDraw_MouseDown(int button, int shift, int x, int y);

    // Draws on the window's picture (mode 1) or on the printer (any other mode; the caller ends the document).
    // Returns false when the model has nothing to draw.
    bool MakeDraw(int16_t mode, Surface &target);
    // MakeDraw on the picture, for the windows that redraw it.
    void Redraw();
    // The persistent picture, as Copy Figure puts it on the clipboard.
    QImage Picture() const;
    void CopyFigure();

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void Guarded(void (frmModelDraw::*step)());
};

// The drawing pop-up of the main window ("PopUpDraw"): items 0 "Copy Figure", 1 separator, 2 "Colours",
// 3 "Legend". Made on first use, parented to the given window.
QMenu *DrawPopupMenu(QWidget *owner = nullptr);
QAction *DrawPopupItem(int index);
// The menu opens: the check marks follow the drawing's switches.
void mnuDraw_Click();
// An item was chosen.
void mnuDrawItem_Click(int index);

// File/Print Current while the drawing is active: ends an open report job, draws on the printer in a document
// of its own and ends it; a printer error is reported.
void PrintModelDraw();
// The open drawing window, nullptr when none.
frmModelDraw *ModelDrawWindow();
// View / Model Layout: loads and shows the window in the main window's client area, or activates it.
bool OpenModelDraw();
// Connects the drawing to the main window: its pop-up, Print Current of the drawing, the report printer.
void InstallModelDraw(mdiMain *main);
