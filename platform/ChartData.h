#pragma once
// The chart control's data: sets of points with values, X values, point labels, legend texts and the
// appearance switches. The program writes attributes through a current set and a current point and asks the
// renderer to draw; nothing here paints. Writes outside 20 sets or 40 points are ignored.
#include <QString>
#include <array>

enum class ChartType : int { None = 0, Bars = 1, Compare = 3, XY = 6 };

// Kinds of point data that ResetPointData clears.
enum ChartPointData : int { ChartLabels = 4, ChartXValues = 8 };

class ChartData {
  public:
    static constexpr int MaxSets = 20;
    static constexpr int MaxPoints = 40;
    static constexpr int FontTargets = 3; // 1 titles, 2 axis labels, 3 legend

    // ---- Data
    void Reset(); // every set and point datum, the counts back to one set of one point
    int NumSets() const { return numSets_; }
    int NumPoints() const { return numPoints_; }
    void SetNumSets(int n);
    void SetNumPoints(int n);
    int ThisSet() const { return thisSet_; }
    int ThisPoint() const { return thisPoint_; }
    void SetThisSet(int s) { thisSet_ = s; }
    void SetThisPoint(int p) { thisPoint_ = p; }

    void SetValue(double v);             // value of the current point of the current set
    void SetNoValue();                   // the current point of the current set has none: a gap in its curve
    void SetXValue(double x);            // X value of the current point
    double XValue() const;               // as written; 0 when none was written or the point is outside the table
    void SetLabel(const QString &text);  // label of the current point, under the X axis
    void SetLegend(const QString &text); // legend of the current set, or of the current point in a one-set chart
    void SetColour(int code);            // colour code of the current set
    void SetSymbol(int code);            // marker of the current set
    void SetStyle(int code);             // style attribute of the current set
    void ResetPointData(int kind);       // ChartLabels or ChartXValues of every point

    // ---- Appearance
    ChartType Type() const { return type_; }
    void SetType(int t);
    int Style() const { return style_; }
    void SetStyleCode(int s) { style_ = s; }
    QString title, xTitle, yTitle, freeText;
    // Font size per target in percent of the control's base size, and the style (0 normal, 1 italic, 2 bold,
    // 3 bold italic).
    void SetFontTarget(int target) { fontTarget_ = target; }
    void SetFontSize(int size);
    void SetFontStyle(int style);
    int FontSize(int target) const;
    int FontStyle(int target) const;
    std::array<int, 2> colourSwitch{{1, 1}}; // 1 colours, 0 black and grey
    std::array<int, 5> startOption{};

    // ---- Read by the renderer
    bool HasValue(int set, int point) const;
    double Value(int set, int point) const;
    bool HasXValue(int point) const;
    double XValueAt(int point) const;
    QString Label(int point) const;
    QString SetLegendText(int set) const;
    QString PointLegend(int point) const; // the legend of a one-set chart, one per point
    int Colour(int set) const;
    int Symbol(int set) const;
    bool AnyXValue() const;
    // Both draw the same but for the values of their points (what the painter reads besides them is equal).
    bool SameButValues(const ChartData &o) const;

  private:
    bool InSet(int s) const { return s >= 1 && s <= MaxSets; }
    bool InPoint(int p) const { return p >= 1 && p <= MaxPoints; }

    ChartType type_ = ChartType::None;
    int style_ = 0;
    int numSets_ = 1, numPoints_ = 1, thisSet_ = 1, thisPoint_ = 1;
    std::array<std::array<double, MaxPoints + 1>, MaxSets + 1> value_{};
    std::array<std::array<bool, MaxPoints + 1>, MaxSets + 1> given_{};
    std::array<double, MaxPoints + 1> x_{};
    std::array<bool, MaxPoints + 1> xGiven_{};
    std::array<QString, MaxPoints + 1> label_;
    std::array<QString, MaxSets + 1> setLegend_;
    std::array<QString, MaxPoints + 1> pointLegend_;
    std::array<int, MaxSets + 1> colour_{}, symbol_{}, styleAttr_{};
    int fontTarget_ = 1;
    std::array<int, FontTargets + 1> fontSize_{{100, 100, 100, 100}};
    std::array<int, FontTargets + 1> fontStyle_{};
};
