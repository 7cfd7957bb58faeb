#pragma once
// Where top-level windows go: every window the program places lies wholly on the screen, its frame included.
// Positions are those of the outer frame, as the user sees the window.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace WindowPlace {
// The frame the window manager puts around a top-level window: the window's own once it is framed; before
// that the frame of a framed window of the program (they all get the same decoration); none without either.
QMargins FrameMargins(const QWidget *w);
// The frame rectangle moved, and cut where it is larger, to lie within the available area of the screen that
// holds its centre (the primary screen when none does).
QRect OnScreen(const QRect &frame);
// The frame moved to lie within `area`, its size kept; one larger than the area keeps its top left corner in it.
QRect Within(const QRect &frame, const QRect &area);
// Puts the window's outer frame at frameTopLeft, or as near as the screen allows; before or after the window
// is shown.
void PlaceFrame(QWidget *w, QPoint frameTopLeft);
// The window's outer frame: where it is, or, before the window is framed, where the frame goes when it shows.
QRect Frame(const QWidget *w);
// Where a frame goes so that it leaves `cover` free: where it is when it does already, else to the left of
// `cover` or below it, whichever is nearer and lies wholly on the screen; nothing when neither does.
std::optional<QPoint> ClearOf(const QRect &frame, const QRect &cover);
// Puts the window's frame beside another window's frame, top edges level as far as the screen allows: to its
// right where it fits, else on the side with more room, pulled onto the screen where that side is too narrow;
// centred on the screen when there is no other window.
void PlaceBeside(QWidget *w, const QWidget *other);
} // namespace WindowPlace
