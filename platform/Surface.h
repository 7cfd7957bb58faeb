#pragma once
// The one drawing surface of the program: a picture kept as an image on screen, the printer (or a PDF file),
// and a recording surface that logs every operation for tests. The members follow the picture and printer
// objects the drawing and report code was written against: a scale mode (twips or pixels), a current
// position for text, lines and boxes with flag bits, circles and pie sectors, pen width and style, fill style
// and colour, polygon regions with solid and hatch brushes, icons.
//
// Units: positions and sizes are in the scale mode set (twips, 1440 per inch, or device pixels); DrawWidth is
// always device pixels; font sizes are points. Twips convert with the device's exact resolution, so a font
// stays in points on every device.
#include <QColor>
#include <QFont>
#include <QPolygon>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QPaintDevice;
class QImage;
class QPainterPath;
class QRectF;

enum SurfaceScale : int16_t { ScaleTwips = 1, ScalePixels = 3 };

// Flag bits of Line.
enum LineFlag : int {
    LineColour = 2,     // the colour argument is used (else the foreground colour)
    LineFrom = 4,       // the first point is given (else the current position)
    LineRelative = 8,   // the second point is relative to the first
    LineBox = 16,       // a box, outlined in the colour and filled by FillStyle / FillColor
    LineBoxFilled = 32, // a box filled with the colour
};
// Flag bits of Circle.
enum CircleFlag : int { CircleColour = 2, CircleStart = 64, CircleEnd = 128 };

enum SurfaceDrawStyle : int16_t { DrawSolid = 0, DrawDotted = 2, DrawInvisible = 5 };
enum SurfaceFillStyle : int16_t { FillSolid = 0, FillTransparent = 1, FillDownDiagonal = 5, FillDiagonalCross = 7 };
// Hatch brushes: the downward diagonal runs from top left to bottom right, the upward one from bottom left to
// top right.
enum class HatchStyle : int16_t { Downward, Upward };
enum class SurfaceIcon : int16_t { Program, Stop, Exclamation };
// System colours a caller may name in place of RGB.
enum class SystemColour : int16_t { WindowFrame, ButtonShadow };
QColor SysColour(SystemColour which);

// A polygon region in device pixels (alternate filling). Regions and brushes are values: they need no deleting.
struct SurfaceRegion {
    QPolygon points;
    // A region needs three points that are not all on one line.
    bool valid() const;
};
struct SurfaceBrush {
    QColor colour;
    bool hatched = false;
    HatchStyle hatch = HatchStyle::Downward;
};

// One logged operation of the recording surface. Coordinates are in the scale units of the call.
struct SurfaceOp {
    QString name;             // "Line", "Circle", "Print", "Cls", "FillRgn", "Polygon", "Icon"
    int flags = 0;            // Line and Circle: the flag bits of the call
    std::vector<double> args; // Line: x1 y1 x2 y2 resolved to absolute; Circle: x y radius start end aspect;
                              // Print: x y; FillRgn, Polygon: the points' x y pairs; Icon: kind x y
    QString text;             // Print: the text
    QColor colour;            // the colour the operation draws in (outline or text)
    int16_t drawWidth = 1;    // state at the time of the call
    int16_t drawStyle = 0;
    int16_t fillStyle = 1;
    QColor fillColour;
    double fontSize = 0;
    QString str() const; // readable form for test failure output
};

class Surface {
  public:
    Surface();
    virtual ~Surface();
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    // ---- Coordinates
    int16_t ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int16_t mode); // ScaleTwips or ScalePixels; anything else is taken as pixels
    double ScaleWidth() const;       // drawable extent in the scale mode
    double ScaleHeight() const;
    double CurrentX() const { return curX_; }
    double CurrentY() const { return curY_; }
    void SetCurrentX(double x) { curX_ = x; }
    void SetCurrentY(double y) { curY_ = y; }
    // Twips per device pixel (exact, from the device resolution).
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // ---- Text
    // Prints at the current position in the foreground colour. endLine: the position moves to the left edge
    // one line of the current font lower; otherwise it stays on the line at the text's end.
    void Print(const QString &text, bool endLine);
    // A number prints with a blank in place of a plus sign and a blank after it.
    void PrintNumber(double value, bool endLine);
    double TextWidth(const QString &text) const;  // scale units, current font
    double TextHeight(const QString &text) const; // one line of the current font
    QString FontName() const { return font_.family(); }
    void SetFontName(const QString &name);
    double FontSize() const { return fontSize_; } // points, as the surface keeps it
    void SetFontSize(double points);
    bool FontBold() const { return font_.bold(); }
    void SetFontBold(bool on);
    bool FontItalic() const { return font_.italic(); }
    void SetFontItalic(bool on);
    const QFont &Font() const { return font_; }

    // ---- Lines, boxes, circles
    void Line(int flags, double x1, double y1, double x2, double y2, QColor colour = QColor());
    // Radius in scale units along x (aspect > 1: along y); angles in radians counterclockwise from the
    // rightward direction; a negative angle draws that angle's radius too (a pie sector).
    void Circle(int flags, double x, double y, double radius, QColor colour = QColor(), double start = 0,
                double end = 0, double aspect = 1);
    int16_t DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int16_t px) { drawWidth_ = px < 1 ? int16_t(1) : px; }
    int16_t DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(int16_t style) { drawStyle_ = style; }
    int16_t FillStyle() const { return fillStyle_; }
    void SetFillStyle(int16_t style) { fillStyle_ = style; }
    QColor FillColor() const { return fillColour_; }
    void SetFillColor(QColor c) { fillColour_ = c; }
    QColor ForeColor() const { return foreColour_; }
    void SetForeColor(QColor c) { foreColour_ = c; }
    QColor BackColor() const { return backColour_; }
    void SetBackColor(QColor c) { backColour_ = c; }
    // Clears to the background colour and returns the position to the top left corner.
    virtual void Cls();

    // ---- Device-context operations (device pixels, whatever the scale mode)
    SurfaceRegion CreatePolygonRgn(const QPolygon &points) const { return SurfaceRegion{points}; }
    static SurfaceBrush CreateSolidBrush(QColor c) { return SurfaceBrush{c, false, HatchStyle::Downward}; }
    static SurfaceBrush CreateHatchBrush(HatchStyle style, QColor c) { return SurfaceBrush{c, true, style}; }
    // Fills an invalid region with nothing.
    void FillRgn(const SurfaceRegion &region, const SurfaceBrush &brush);
    // Outlined with the current pen (DrawWidth, DrawStyle, foreground colour), filled by FillStyle / FillColor.
    void Polygon(const QPolygon &points);

    // ---- Icons, 32 x 32 device pixels with their top left corner at (x, y) in device pixels.
    void DrawIcon(SurfaceIcon icon, int x, int y);

    // ---- Printer members; a surface that is no printer keeps the value and ignores the page calls.
    int16_t Orientation() const { return orientation_; }
    virtual void SetOrientation(int16_t o) { orientation_ = (o == 1) ? int16_t(1) : int16_t(2); }
    virtual bool IsPrinter() const { return false; }

  protected:
    // The device's drawable extent in pixels and its resolution in dots per inch.
    virtual QSize DeviceSize() const = 0;
    virtual double DpiX() const = 0;
    virtual double DpiY() const = 0;
    // The painter of the device for the next operation; nullptr: nothing is painted (recording, or a printer
    // document that was abandoned).
    virtual QPainter *Painter() = 0;
    // The paint device whose resolution the fonts are measured with; nullptr for the recording surface.
    virtual const QPaintDevice *Device() const = 0;
    // Text metrics of the current font in device pixels.
    virtual double DeviceTextWidth(const QString &text) const;
    virtual double DeviceLineHeight() const;
    virtual void Record(SurfaceOp op) { (void)op; }
    SurfaceOp MakeOp(const QString &name, std::vector<double> args, QColor colour) const;
    // The font as painted on this device (point size kept, resolution the device's).
    QFont DeviceFont() const;

    int16_t orientation_ = 1;

  private:
    double ToDevX(double x) const;
    double ToDevY(double y) const;
    double ToDevW(double w) const { return ToDevX(w); }
    void Outline(QPainter &p, const QPainterPath &path, QColor colour) const;
    void FillByStyle(QPainter &p, const QPainterPath &path) const;
    void Hatch(QPainter &p, const QPainterPath &path, QColor colour, bool downward, bool upward) const;

    int16_t scaleMode_ = ScaleTwips;
    double curX_ = 0, curY_ = 0;
    int16_t drawWidth_ = 1;
    int16_t drawStyle_ = DrawSolid;
    int16_t fillStyle_ = FillTransparent;
    QColor fillColour_ = Qt::black;
    QColor foreColour_ = Qt::black;
    QColor backColour_ = Qt::white;
    QFont font_;
    double fontSize_ = 8.25;
};

// A picture on screen: an image of the picture's size that keeps everything drawn on it until Cls.
class ScreenSurface final : public Surface {
  public:
    // dpi 0: the screen's logical resolution.
    explicit ScreenSurface(QSize pixels = QSize(1, 1), double dpi = 0);
    ~ScreenSurface() override;
    // A new size keeps nothing: the image is cleared to the background colour.
    void Resize(QSize pixels);
    // The persistent picture (pending painting is finished first).
    const QImage &Image();
    // After KeepReplaced, clears a second picture and keeps the one it replaces as it was (see Replaced).
    void Cls() override;
    // From now on Cls keeps the picture it replaces: a second image of the picture's size is kept.
    void KeepReplaced();
    // The picture as it was before the last Cls, for a comparison with what was drawn since: nullptr when that Cls
    // followed a resize (there is nothing to compare with), without KeepReplaced, and after ForgetReplaced.
    const QImage *Replaced() const;
    void ForgetReplaced();

  protected:
    QSize DeviceSize() const override;
    double DpiX() const override { return dpi_; }
    double DpiY() const override { return dpi_; }
    QPainter *Painter() override;
    const QPaintDevice *Device() const override;

  private:
    void EndPainting();
    QImage NewImage(QSize pixels) const;
    struct Impl;
    Impl *d_;
    double dpi_;
};

// Logs every operation with its arguments and the drawing state at the call; paints nothing. Text metrics
// are injected so that tests do not depend on the fonts installed.
class RecordingSurface final : public Surface {
  public:
    // Widths and heights of text in twips for a font; the default takes every character as half an em wide
    // and a line as 1.2 em high.
    struct TextMetrics {
        std::function<double(const QString &text, double points)> widthTwips;
        std::function<double(double points)> lineTwips;
    };
    explicit RecordingSurface(QSize pixels, double twipsPerPixel = 15, TextMetrics metrics = {});
    void SetPrinter(bool printer) { printer_ = printer; }
    bool IsPrinter() const override { return printer_; }
    const std::vector<SurfaceOp> &Ops() const { return ops_; }
    void ClearOps() { ops_.clear(); }
    // The operations with this name, in order.
    std::vector<SurfaceOp> OpsNamed(const QString &name) const;

  protected:
    QSize DeviceSize() const override { return size_; }
    double DpiX() const override { return 1440.0 / tpp_; }
    double DpiY() const override { return 1440.0 / tpp_; }
    QPainter *Painter() override { return nullptr; }
    const QPaintDevice *Device() const override { return nullptr; }
    double DeviceTextWidth(const QString &text) const override;
    double DeviceLineHeight() const override;
    void Record(SurfaceOp op) override { ops_.push_back(std::move(op)); }

  private:
    QSize size_;
    double tpp_;
    TextMetrics metrics_;
    bool printer_ = false;
    std::vector<SurfaceOp> ops_;
};
