// The screenshot tool of the reference shots:
//   shotdiff shrink FACTOR IN.png OUT.png        writes IN shrunk by a whole factor
//   shotdiff sheet COLUMNS OUT.png IN.png...     lays pictures out in a grid, for looking at many
//   shotdiff compare [--channel N] [--share X] REF.png SHOT.png [MARKED.png]
//       compares SHOT with REF (shrinking SHOT to REF's size), prints the share of differing
//       pixels, writes the shot with the differing pixels marked when asked; exit 0 when they match,
//       1 when they do not, 2 when a picture cannot be read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ShotCompare.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: shotdiff shrink FACTOR IN.png OUT.png\n"
                 "       shotdiff sheet COLUMNS OUT.png IN.png...\n"
                 "       shotdiff compare [--channel N] [--share X] REF.png SHOT.png [MARKED.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    if (args[0] == "shrink") {
        if (args.size() != 4) return Usage();
        const int factor = std::atoi(args[1].c_str());
        auto image = platform::Texture2D::LoadFile(args[2]);
        if (!image || factor < 1) return 2;
        return look::WriteCompactPNG(args[3], *look::Shrink(*image, factor), 2) ? 0 : 2;
    }
    if (args[0] == "sheet") {
        if (args.size() < 4) return Usage();
        const int columns = std::max(1, std::atoi(args[1].c_str()));
        std::vector<std::shared_ptr<platform::Texture2D>> pictures;
        int cellW = 0, cellH = 0;
        for (std::size_t i = 3; i < args.size(); ++i) {
            auto p = platform::Texture2D::LoadFile(args[i]);
            if (!p) return 2;
            cellW = std::max(cellW, p->width());
            cellH = std::max(cellH, p->height());
            pictures.push_back(p);
        }
        const int n = static_cast<int>(pictures.size());
        const int rows = (n + columns - 1) / columns;
        const int cols = std::min(columns, n);
        auto sheet = platform::Texture2D::Create(cols * cellW, rows * cellH, platform::Color(0, 0, 0, 1));
        for (int i = 0; i < n; ++i) {
            const platform::Texture2D& p = *pictures[i];
            // Rows are stored bottom-up: the first picture goes to the top left.
            const int x0 = (i % columns) * cellW, top = (i / columns) * cellH;
            for (int y = 0; y < p.height(); ++y)
                for (int x = 0; x < p.width(); ++x)
                    sheet->SetPixel(x0 + x, sheet->height() - top - p.height() + y, p.GetPixel(x, y));
        }
        return platform::ImageConversion::WritePNG(args[2], *sheet) ? 0 : 2;
    }
    if (args[0] != "compare") return Usage();
    look::Tolerance tolerance;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--channel" && i + 1 < args.size()) {
            tolerance.channel = std::atoi(args[++i].c_str());
        } else if (args[i] == "--share" && i + 1 < args.size()) {
            tolerance.share = std::atof(args[++i].c_str());
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() < 2 || files.size() > 3) return Usage();
    auto reference = platform::Texture2D::LoadFile(files[0]);
    auto shot = platform::Texture2D::LoadFile(files[1]);
    if (!reference || !shot) {
        std::fprintf(stderr, "shotdiff: cannot read %s\n", (!reference ? files[0] : files[1]).c_str());
        return 2;
    }
    const look::Comparison c = look::Compare(*reference, *shot, tolerance);
    if (!c.sizeMatches) {
        std::printf("%s: size %dx%d does not match the reference's %dx%d\n", files[1].c_str(), shot->width(),
                    shot->height(), reference->width(), reference->height());
        return 1;
    }
    std::printf("%s: %.2f%% of pixels differ (limit %.2f%%)%s\n", files[1].c_str(), c.share * 100,
                tolerance.share * 100, c.matches ? "" : ": DOES NOT MATCH");
    if (files.size() == 3 && c.marked) platform::ImageConversion::WritePNG(files[2], *c.marked);
    return c.matches ? 0 : 1;
}
