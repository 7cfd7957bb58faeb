#include "ui/Artwork.h"
#include "data/FileIO.h"
#include <QDir>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <numbers>

namespace {
// An atom with one electron on its orbit at the given angle and an incoming X-ray wave: the logo.
void DrawAtom(QPainter &p, const QRectF &r, double electronAngle, bool wave)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const double rx = r.width() * 0.38, ry = r.height() * 0.2;
    p.setPen(QPen(QColor(40, 70, 140), std::max(1.0, r.width() / 24)));
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 3; ++k) {
        p.save();
        p.translate(c);
        p.rotate(60.0 * k);
        p.drawEllipse(QPointF(0, 0), rx, ry);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 40));
    p.drawEllipse(c, r.width() * 0.09, r.width() * 0.09);
    const QPointF e(c.x() + rx * std::cos(electronAngle), c.y() + ry * std::sin(electronAngle));
    p.setBrush(QColor(250, 190, 30));
    p.drawEllipse(e, r.width() * 0.07, r.width() * 0.07);
    if (wave) {
        QPainterPath path;
        const double x0 = r.left(), y0 = r.top() + r.height() * 0.12;
        path.moveTo(x0, y0);
        for (int i = 1; i <= 20; ++i) {
            const double t = i / 20.0;
            path.lineTo(x0 + t * r.width() * 0.4, y0 + t * r.height() * 0.3 + std::sin(t * 12) * r.height() * 0.04);
        }
        p.setPen(QPen(QColor(120, 40, 160), std::max(1.0, r.width() / 30)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}
} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        DrawAtom(p, QRectF(0, 0, size, size), -0.6, size >= 32);
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap LogoFrame(int frame)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const double angle = 2 * std::numbers::pi * (frame - 1) / LogoFrames;
    DrawAtom(p, QRectF(0, 0, 32, 32), angle, frame <= 4);
    return pm;
}

namespace {
const QString SplashTitle = QStringLiteral("XPS Kavrel");
const QString SplashSubtitle = QStringLiteral("Quantitative X-ray photoelectron spectroscopy");

// The largest point size up to the wanted one at which the text fits the width.
QFont FittingFont(QFont f, double points, const QString &text, int width)
{
    for (f.setPointSizeF(points); f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(text) > width;)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}
} // namespace

SplashParts SplashLayout(const QSize &size)
{
    SplashParts parts;
    const int s = size.height() / 2;
    parts.atom = QRect(size.width() - s - 30, 30, s, s);
    // The title beside the picture, the subtitle below it: neither is drawn over the atom.
    parts.title = QRect(30, 30, parts.atom.left() - 45, size.height() / 3);
    parts.subtitle = QRect(30, parts.atom.bottom() + 12, size.width() - 60, size.height() / 8);
    QFont f;
    f.setBold(true);
    parts.titleFont = FittingFont(f, size.height() / 9.0, SplashTitle, parts.title.width());
    f.setBold(false);
    parts.subtitleFont = FittingFont(f, size.height() / 28.0, SplashSubtitle, parts.subtitle.width());
    return parts;
}

QPixmap SplashPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(18, 40, 90));
    g.setColorAt(1, QColor(70, 120, 190));
    p.fillRect(pm.rect(), g);
    const SplashParts parts = SplashLayout(size);
    DrawAtom(p, parts.atom, -0.6, true);
    p.setPen(Qt::white);
    p.setFont(parts.titleFont);
    p.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter, SplashTitle);
    p.setFont(parts.subtitleFont);
    p.drawText(parts.subtitle, Qt::AlignLeft | Qt::AlignTop, SplashSubtitle);
    return pm;
}

// Drawing the picture (its fonts fitted to their places) delayed every start: it is drawn once per size and
// program version and kept in the user's cache folder. A cache that cannot be read or written is drawn around.
QPixmap CachedSplashPicture(const QSize &size)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString file =
        folder + QStringLiteral("/splash-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(ProgVersion);
    QPixmap pm;
    if (!folder.isEmpty() && pm.load(file, "PNG") && pm.size() == size) return pm;
    pm = SplashPicture(size);
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && pm.save(&out, "PNG")) out.commit();
    }
    return pm;
}

QIcon StatusIcon(int id)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (id == 108 || id == 110) { // a page: a print job is open
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(id == 110 ? 6.5 : 3.5, 1.5, 9, 13));
        p.drawLine(QPointF(id == 110 ? 8.5 : 5.5, 5.5), QPointF(id == 110 ? 13.5 : 10.5, 5.5));
        p.drawLine(QPointF(id == 110 ? 8.5 : 5.5, 8.5), QPointF(id == 110 ? 13.5 : 10.5, 8.5));
    }
    if (id == 109 || id == 110) { // a red disc with "!": an error flag is set
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QRectF(0.5, id == 110 ? 5.5 : 2.5, 10, 10));
        p.setPen(QPen(Qt::white, 2));
        const double top = id == 110 ? 7.5 : 4.5;
        p.drawLine(QPointF(5.5, top), QPointF(5.5, top + 3.5));
        p.drawPoint(QPointF(5.5, top + 5.5));
    }
    return QIcon(pm);
}
