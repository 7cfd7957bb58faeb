#pragma once
// What the modal tool windows share: the remembered position kept on the screen, F1 for What's This and F2 for
// the window's help page, and RefreshFlag cleared while a tool window is open.
#include <QDialog>
#include <cstdint>

class Grid;

class ToolDialog : public QDialog {
    Q_OBJECT
  public:
    // helpId: the window's help context id (F2).
    ToolDialog(int windowId, int helpId, QWidget *parent);
    ~ToolDialog() override;
    // Moves the window to a remembered position (twips, of the window's inside; top -1 = never placed: centred
    // on the main window), kept wholly on the screen it falls on.
    void PlaceAt(int32_t top, int32_t left);
    // The position to remember: the window's inside, below its title bar (twips, whole numbers).
    void StorePosition(int32_t &top, int32_t &left) const;

  protected:
    // Esc on the window's grid closes the window as it does on the window's other controls (the grid takes
    // every key it is given).
    void CloseOnEscape(Grid *grid);
    // Esc acts as the window's Cancel, or as its close box where it has none; both close the window here.
    virtual void EscapeKey() { reject(); }
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

  private:
    int helpId_;
    bool savedRefresh_;
};
