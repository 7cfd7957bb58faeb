#pragma once
// The About box: program name and description, the program, library and data file versions, and the
// animated logo (14 frames at 150 ms, the last shown for two ticks).
#include <QDialog>
#include <array>

class QLabel;
class QTimer;

// The fixed notice line of the splash and the About box.
QString NoticeLine();

class frmAbout final : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;
    int Frame() const { return frame; }      // frame counter 0..14
    int ShownFrame() const { return shown; } // the logo frame on show, 1..14
    QString VersionText(int i) const;        // 0 program, 1 library, 2 data file
    static QString ProgramVersion();         // "7.83.<revision>"
    static QString Description();            // what the program is, for the system it runs on
    void Tick();                             // the animation timer's event

  private:
    void Unload();
    QLabel *imgAbout = nullptr;
    std::array<QLabel *, 10> lblAbout{};
    QTimer *tmrAnimate = nullptr;
    int frame = 0;
    int shown = 1;
    bool unloaded = false;
};
