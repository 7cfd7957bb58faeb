#pragma once
// The report's device for tests: a recording surface with fixed text metrics (a character half an em, a line
// 1.2 em), page breaks and document ends counted, the start and the end answered from the test.
#include "output/Report.h"
#include "platform/Surface.h"
#include <vector>

class ReportRecorder final : public ReportDevice {
  public:
    // A page of widthTwips x heightTwips at 15 twips per pixel.
    explicit ReportRecorder(int widthTwips = 12000, int heightTwips = 16500)
        : surface(QSize(widthTwips / 15, heightTwips / 15), 15)
    {
        surface.SetPrinter(true);
        SetReportDevice(this);
    }
    ~ReportRecorder() override { SetReportDevice(nullptr); }
    Surface &Page() override { return surface; }
    BeginResult Begin(int16_t orientation) override
    {
        ++begins;
        orientationAtBegin = orientation;
        if (beginAnswer == Begun && !open) {
            open = true;
            surface.SetCurrentX(0);
            surface.SetCurrentY(0);
        }
        return beginAnswer;
    }
    void NewPage() override
    {
        pageBreaks.push_back(surface.Ops().size());
        surface.SetCurrentX(0);
        surface.SetCurrentY(0);
    }
    int EndDoc() override
    {
        ++ends;
        open = false;
        return endError;
    }
    // The printed texts (not the blanks that set the font at the top of a page), in order.
    std::vector<SurfaceOp> Texts() const
    {
        std::vector<SurfaceOp> out;
        for (const SurfaceOp &op : surface.OpsNamed(QStringLiteral("Print")))
            if (op.text != QStringLiteral(" ")) out.push_back(op);
        return out;
    }
    // The page (0-based) an operation index falls on.
    int PageOf(size_t opIndex) const
    {
        int page = 0;
        for (size_t b : pageBreaks)
            if (opIndex >= b) ++page;
        return page;
    }

    RecordingSurface surface;
    std::vector<size_t> pageBreaks;
    int begins = 0, ends = 0, endError = 0;
    int16_t orientationAtBegin = 0;
    bool open = false;
    BeginResult beginAnswer = Begun;
};
