#pragma once
// Chart: a small line chart drawn into an RGB raster and written as PNG, with axes, ticks, axis
// labels, a title and a legend, filled bands (drawn under the lines), in a built-in 5 x 7 pixel font (upper case, digits and a few signs).
#include <cstdint>
#include <string>
#include <vector>

namespace balance {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Series {
    std::string name;
    Rgb colour;
    std::vector<double> x, y;  // y < 0: no value at that x (the line breaks)
    bool dashed = false;
    bool line = true;      // joins the points
    bool markers = false;  // draws a square at each point (solid lines have them anyway)
    // A band: filled between y (its low edge) and `high`, drawn before every line.
    bool band = false;
    std::vector<double> high;
    bool edges = false;  // a band also draws its two edges as thin lines, darker than its fill
};

struct ChartLayout {
    std::string title, xLabel, yLabel;
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    double xTick = 1, yTick = 0.1;
    bool yPercent = false;  // y ticks as percentages
    std::vector<Series> series;
    int width = 1200, height = 700;
};

// Draws the chart and writes it to `path`; false when the file cannot be written.
bool WriteChartPng(const ChartLayout& chart, const std::string& path);

}  // namespace balance
