// The screenshot tool of the reference shots:
//   shotdiff shrink FACTOR IN.png OUT.png        writes IN shrunk by a whole factor
//   shotdiff compare [--channel N] [--share X] REF.png SHOT.png [MARKED.png]
//       compares SHOT with REF (shrinking SHOT to REF's size), prints the share of differing
//       pixels, writes the shot with the differing pixels marked when asked; exit 0 when they match,
//       1 when they do not, 2 when a picture cannot be read.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ShotCompare.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: shotdiff shrink FACTOR IN.png OUT.png\n"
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
        return platform::ImageConversion::WritePNG(args[3], *look::Shrink(*image, factor)) ? 0 : 2;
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
