/*
 * Paints a chart into an RGB pixel buffer in memory and writes it out as a PNG in one final step.
 * Two lambdas turn data values into pixel positions, and the drawing helpers all end in a single
 * clipped pixel write. A later write replaces an earlier one, so the order of the passes is the
 * stacking order: grid, axes, labels, band fills, band edges, lines with their marks, legend. The
 * dash phase is state kept between line calls, which is why it is reset before each series and
 * each legend entry.
 */
#include "balance/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace balance {
namespace {

// 5 x 7 glyphs, one string of 7 rows of 5 columns each ('#' set).
const std::map<char, const char*>& Glyphs() {
    // Built once, on the first call. Row r, column k is character r * 5 + k: in '1', index 2 is
    // set, which is the middle of the top row.
    static const std::map<char, const char*> g = {
        {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
        {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "#####...#...#......#....##...#.###."},
        {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
        {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
        {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
        {'C', ".###.#...##....#....#....#...#.###."}, {'D', "###..#..#.#...##...##...##..#.###.."},
        {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
        {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
        {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
        {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
        {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...###..##.#.##..###...##...##...#"},
        {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
        {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
        {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
        {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
        {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
        {'-', "...............#####..............."}, {'.', "..........................##...##.."},
        {'%', "##...##..#...#...#...#...#..##...##"}, {':', "......##...##........##...##......."},
        {'(', "...#...#...#....#....#.....#.....#."}, {')', ".#.....#.....#....#....#...#...#..."},
        {'/', ".........#...#...#...#...#........."}, {',', ".....................##....#...#..."},
        {'=', "..........#####.....#####.........."}, {' ', "..................................."},
    };
    return g;
}

// Owns the pixels as rows from the top, three bytes each, starting white.
class Raster {
public:
    Raster(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h * 3), 255) {}
    void Set(int x, int y, Rgb c) {
        // Clipping here lets shapes and text run over the border without checks in their callers.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        std::uint8_t* p = &px_[static_cast<std::size_t>((y * w_ + x) * 3)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Both corners are inclusive and may come in either order, so equal corners paint one pixel.
    void Rect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, c);
    }
    // A line `thick` pixels wide; dashed lines draw 8 pixels of every 14.
    void Line(double x0, double y0, double x1, double y1, Rgb c, int thick, bool dashed = false) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Two samples per pixel of length leave no gaps after rounding. The minimum of 1 avoids
        // dividing by zero when both ends coincide.
        const int steps = std::max(1, static_cast<int>(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            // The phase includes the length of earlier dashed calls: with 10 carried over, the gap
            // ends 4 pixels into this line, where the sum reaches 14.
            if (dashed && std::fmod(t * len + dash_, 14.0) > 8.0) continue;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            // Each sample stamps a square: thick 3 covers x - 1 to x + 1, thick 2 covers x - 1 to
            // x.
            Rect(x - thick / 2, y - thick / 2, x - thick / 2 + thick - 1, y - thick / 2 + thick - 1, c);
        }
        // Carrying the length on keeps the dash pattern continuous across the joints of a
        // polyline.
        if (dashed) dash_ += len;
    }
    void ResetDash() { dash_ = 0; }
    // Text with its top left at (x, y), `scale` pixels a font pixel; vertical runs bottom to top.
    void Text(int x, int y, const std::string& text, int scale, Rgb c, bool vertical = false) {
        int cursor = 0;
        for (char ch : text) {
            // The cast matters because toupper is undefined for negative char values other than
            // EOF.
            const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            auto it = Glyphs().find(up);
            // A character without a glyph becomes a blank of normal width, so the layout still
            // agrees with TextWidth.
            const char* rows = it != Glyphs().end() ? it->second : Glyphs().at(' ');
            const std::size_t n = std::char_traits<char>::length(rows);
            for (int r = 0; r < 7; ++r)
                for (int k = 0; k < 5; ++k) {
                    const std::size_t i = static_cast<std::size_t>(r * 5 + k);
                    if (i >= n || rows[i] != '#') continue;
                    for (int a = 0; a < scale; ++a)
                        for (int b = 0; b < scale; ++b) {
                            // Vertical text is turned a quarter counterclockwise: columns move up
                            // and rows move right, so y is where the text starts at the bottom.
                            if (vertical)
                                Set(x + r * scale + b, y - (cursor + k) * scale - a, c);
                            else
                                Set(x + (cursor + k) * scale + a, y + r * scale + b, c);
                        }
                }
            // Five columns plus one of spacing; TextWidth uses the same 6 and has to change with
            // it.
            cursor += 6;
        }
    }
    // Counts the gap after the last character too: "50%" at scale 2 is 3 * 6 * 2 = 36 pixels.
    static int TextWidth(const std::string& text, int scale) {
        return static_cast<int>(text.size()) * 6 * scale;
    }
    bool Write(const std::string& path) const {
        return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0;
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
    double dash_ = 0;
};

// The tolerance absorbs drift from repeated tick additions: ten steps of 0.1 give slightly less
// than 1, yet print "1" rather than "1.0". Percentages are rounded to whole numbers, so 0.25 gives
// "25%".
std::string Number(double v, bool percent) {
    char buf[32];
    if (percent)
        std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(v * 100)));
    else if (std::fabs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(v)));
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

bool WriteChartPng(const ChartLayout& chart, const std::string& path) {
    Raster img(chart.width, chart.height);
    const Rgb black{0, 0, 0}, grid{225, 225, 225}, grey{90, 90, 90};
    // Margins around the plot. At 1200 x 700 it spans x 110 to 1160 and y 70 to 550; the deep
    // bottom margin holds tick labels, the x label and the legend.
    const int left = 110, right = 40, top = 70, bottom = 150;
    const int x0 = left, x1 = chart.width - right, y0 = chart.height - bottom, y1 = top;
    auto px = [&](double x) { return x0 + (x - chart.xMin) / (chart.xMax - chart.xMin) * (x1 - x0); };
    // Flipped, because pixel rows grow downward: with y from 0 to 1 and height 700, 0.5 lands on
    // row 310. Both mappings need a maximum different from the minimum.
    auto py = [&](double y) { return y0 - (y - chart.yMin) / (chart.yMax - chart.yMin) * (y0 - y1); };

    // Grid and ticks.
    for (double y = chart.yMin; y <= chart.yMax + 1e-9; y += chart.yTick) {
        const int yy = static_cast<int>(std::lround(py(y)));
        img.Rect(x0, yy, x1, yy, grid);
        img.Rect(x0 - 6, yy, x0, yy, black);
        const std::string t = Number(y, chart.yPercent);
        // Right-aligned to end 12 pixels before the axis; 7 is half the 14-pixel text height,
        // which centres the label on its grid line.
        img.Text(x0 - 12 - Raster::TextWidth(t, 2), yy - 7, t, 2, black);
    }
    // The small allowance keeps the last tick when the sum drifts just past xMax. The loop needs a
    // positive step to end.
    for (double x = chart.xMin; x <= chart.xMax + 1e-9; x += chart.xTick) {
        const int xx = static_cast<int>(std::lround(px(x)));
        img.Rect(xx, y1, xx, y0, grid);
        img.Rect(xx, y0, xx, y0 + 6, black);
        const std::string t = Number(x, false);
        img.Text(xx - Raster::TextWidth(t, 2) / 2, y0 + 12, t, 2, black);
    }
    // Axes.
    img.Rect(x0 - 1, y1, x0, y0, black);
    img.Rect(x0, y0, x1, y0 + 1, black);
    // Title and axis labels.
    img.Text((chart.width - Raster::TextWidth(chart.title, 3)) / 2, 22, chart.title, 3, black);
    img.Text((x0 + x1 - Raster::TextWidth(chart.xLabel, 2)) / 2, y0 + 40, chart.xLabel, 2, black);
    // Vertical text grows upward, so centring starts it half its width below the middle.
    img.Text(24, (y0 + y1 + Raster::TextWidth(chart.yLabel, 2)) / 2, chart.yLabel, 2, black, true);

    // Bands first, so that the lines stay on top: each stretch between two points is filled column by
    // column between the interpolated edges.
    for (const Series& s : chart.series) {
        if (!s.band) continue;
        // Stops at the shortest of the three lists; writing i + 1 avoids unsigned wraparound when
        // one is empty.
        for (std::size_t i = 0; i + 1 < s.x.size() && i + 1 < s.y.size() && i + 1 < s.high.size(); ++i) {
            if (s.y[i] < 0 || s.y[i + 1] < 0) continue;
            const int xa = static_cast<int>(std::lround(px(s.x[i]))), xb = static_cast<int>(std::lround(px(s.x[i + 1])));
            // Points must be in ascending x, since a stretch running backwards fills no columns.
            for (int xx = xa; xx <= xb; ++xx) {
                // Halfway between lows of 0.2 and 0.4, t is 0.5 and lo is 0.3. When both points
                // round to one column, the first point's edges are used.
                const double t = xb > xa ? static_cast<double>(xx - xa) / (xb - xa) : 0;
                const double lo = s.y[i] + (s.y[i + 1] - s.y[i]) * t;
                const double hi = s.high[i] + (s.high[i + 1] - s.high[i]) * t;
                img.Rect(xx, static_cast<int>(std::lround(py(hi))), xx, static_cast<int>(std::lround(py(lo))),
                         s.colour);
            }
        }
        // A single point forms no stretch, so it gets a bar five pixels wide instead.
        if (s.x.size() == 1 && !s.y.empty() && !s.high.empty() && s.y[0] >= 0) {
            const int xx = static_cast<int>(std::lround(px(s.x[0])));
            img.Rect(xx - 2, static_cast<int>(std::lround(py(s.high[0]))), xx + 2,
                     static_cast<int>(std::lround(py(s.y[0]))), s.colour);
        }
    }
    // Band edges over every fill (a band drawn later may cover another's fill, not its edges).
    for (const Series& s : chart.series) {
        if (!s.band || !s.edges) continue;
        // Each channel is cut to 60 percent, so 200 becomes 120.
        const Rgb edge{static_cast<std::uint8_t>(s.colour.r * 0.6), static_cast<std::uint8_t>(s.colour.g * 0.6),
                       static_cast<std::uint8_t>(s.colour.b * 0.6)};
        for (std::size_t i = 1; i < s.x.size() && i < s.y.size() && i < s.high.size(); ++i) {
            if (s.y[i - 1] < 0 || s.y[i] < 0) continue;
            img.Line(px(s.x[i - 1]), py(s.y[i - 1]), px(s.x[i]), py(s.y[i]), edge, 1);
            img.Line(px(s.x[i - 1]), py(s.high[i - 1]), px(s.x[i]), py(s.high[i]), edge, 1);
        }
    }
    // Series.
    for (const Series& s : chart.series) {
        if (s.band) continue;
        // Starts the pattern afresh, so a series' dashes don't depend on those drawn before it.
        img.ResetDash();
        for (std::size_t i = 1; s.line && i < s.x.size() && i < s.y.size(); ++i) {
            // A missing value drops both segments that touch it.
            if (s.y[i - 1] < 0 || s.y[i] < 0) continue;
            img.Line(px(s.x[i - 1]), py(s.y[i - 1]), px(s.x[i]), py(s.y[i]), s.colour, s.dashed ? 2 : 3,
                     s.dashed);
        }
        // Half the mark's size: 7 x 7 pixels on a line, 5 x 5 for points alone.
        const int mark = s.line ? 3 : 2;
        // Marks also keep a solid series' isolated point visible when both neighbours are missing.
        if ((!s.dashed && s.line) || s.markers)
            for (std::size_t i = 0; i < s.x.size() && i < s.y.size(); ++i)
                if (s.y[i] >= 0) {
                    const int cx = static_cast<int>(std::lround(px(s.x[i])));
                    const int cy = static_cast<int>(std::lround(py(s.y[i])));
                    img.Rect(cx - mark, cy - mark, cx + mark, cy + mark, s.colour);
                }
    }

    // Legend under the x label, one entry after another.
    int lx = x0, ly = y0 + 80;
    for (const Series& s : chart.series) {
        const int w = 50 + Raster::TextWidth(s.name, 2) + 30;
        // Wraps before drawing, so an entry isn't split. At height 700 rows start at 630, 656 and
        // 682; a fourth, at 708, would be clipped away.
        if (lx + w > x1) {
            lx = x0;
            ly += 26;
        }
        img.ResetDash();
        // The sample mirrors the plot: a filled block for a band, a small square for unjoined
        // points, else a line with the series' dashing.
        if (s.band)
            img.Rect(lx, ly, lx + 36, ly + 14, s.colour);
        else if (!s.line)
            img.Rect(lx + 15, ly + 4, lx + 21, ly + 10, s.colour);
        else
            img.Line(lx, ly + 7, lx + 36, ly + 7, s.colour, 3, s.dashed);
        img.Text(lx + 46, ly, s.name, 2, grey);
        lx += w;
    }
    return img.Write(path);
}

}  // namespace balance
