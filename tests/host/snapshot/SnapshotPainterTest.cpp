/*
 * Paints small maps, units, shapes and text into a SnapshotPainter and checks the result by
 * reading single pixels back with colourAt, or by writing a PNG and reading its first bytes. The
 * other tests need no picture: one checks how colouredRuns cuts a string into coloured pieces at
 * its control characters, the other that BWAPI's palette indices give distinct colours.
 */
#include "host/snapshot/SnapshotPainter.h"
#include "host/snapshot/TextColours.h"

#include <BWAPI/Color.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <tuple>

namespace {

using host::DrawnShape;
using host::Rgb;
using host::SnapshotPainter;

bool same(Rgb a, Rgb b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void paintTerrain(SnapshotPainter& painter)
{
    // High ground on the right half, a wall of unwalkable cells in column 0.
    painter.paintTerrain([](int tx, int) { return tx >= 4 ? 4 : 0; }, [](int wx, int) { return wx > 0; });
}

TEST(SnapshotPainter, PaintsHeightsUnitsAndDrawnShapes)
{
    SnapshotPainter painter(8, 8, 1.0);
    paintTerrain(painter);
    // Tiles are 32 pixels wide, so tile column 4 begins at x = 128: x = 64 is low ground and x =
    // 200 high. The probe at x = 2 further down falls into walk cell column 0, which covers pixels
    // 0 to 7.
    const Rgb low = painter.colourAt(64, 64);
    const Rgb high = painter.colourAt(200, 64);
    EXPECT_GT(high.red, low.red) << "high ground is lighter";
    EXPECT_FALSE(same(painter.colourAt(2, 64), low)) << "unwalkable cells stand out";

    const Rgb red{220, 30, 30};
    painter.paintUnit(90, 90, 110, 110, red, false);
    EXPECT_TRUE(same(painter.colourAt(100, 100), red));

    DrawnShape box;
    box.kind = DrawnShape::Kind::Box;
    box.solid = true;
    box.x1 = 140, box.y1 = 140, box.x2 = 180, box.y2 = 180;
    box.colour = {0, 0, 255};
    painter.paintShape(box);
    EXPECT_TRUE(same(painter.colourAt(160, 160), box.colour));
}

TEST(SnapshotPainter, WritesAPngFile)
{
    SnapshotPainter painter(8, 8, 1.0);
    paintTerrain(painter);
    const auto file = std::filesystem::temp_directory_path() / "quorvex-snapshot-test.png";
    ASSERT_TRUE(painter.writePng(file));
    std::ifstream in(file, std::ios::binary);
    // A PNG file starts with a non-text byte followed by the letters PNG, so the comparison skips
    // the first character. The zeroed buffer makes a file that is too short fail the comparison.
    char signature[4] = {};
    in.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(file);

    // A file that cannot be opened must be reported through the return value, not by an exception.
    EXPECT_FALSE(painter.writePng("/nonexistent-folder/x.png"));
}

TEST(SnapshotPainter, DrawsScreenTextLegibleAndInItsColour)
{
    // Half scale, as the host's pictures are: text must not shrink with the map.
    SnapshotPainter painter(32, 32, 0.5);
    paintTerrain(painter);
    DrawnShape text;
    text.kind = DrawnShape::Kind::Text;
    text.onScreen = true;
    text.x1 = 20, text.y1 = 20;
    // The colour code is a single character in front of the text, so ten visible characters remain
    // to be drawn.
    text.text = std::string(1, BWAPI::Text::Green) + "WORKERS 12";
    painter.paintShape(text);

    const Rgb green{16, 252, 24};
    int pixels = 0;
    std::set<int> rows, columns;
    // The text position is in picture pixels while colourAt takes map pixels, hence the doubling:
    // picture pixel (20, 20) is read at (40, 40).
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 120; ++x)
            if (same(painter.colourAt(2 * x, 2 * y), green)) // picture pixel (x, y) at scale 0.5
            {
                ++pixels;
                rows.insert(y);
                columns.insert(x);
            }
    EXPECT_GT(pixels, 40);
    EXPECT_GE(rows.size(), 8u) << "glyphs at least 8 picture pixels tall";
    EXPECT_GE(*columns.rbegin() - *columns.begin(), 60) << "ten characters side by side";
}

// The expected colours are tuples so that whole lists of runs can be compared with ==.
struct RunsCase
{
    const char* name;
    std::string text;
    std::vector<std::pair<std::string, std::tuple<int, int, int>>> runs;
};

TEST(TextColours, SplitTextAtTheGamesColourCodes)
{
    using namespace BWAPI::Text;
    const std::tuple<int, int, int> plain{190, 230, 190}, yellow{252, 252, 56}, red{244, 4, 4}, white{255, 255, 255};
    const RunsCase cases[] = {
        {"plain text has the default colour", "Minerals", {{"Minerals", plain}}},
        {"each code starts a run", std::string{Yellow} + "a" + char(Red) + "b", {{"a", yellow}, {"b", red}}},
        {"previous returns to the colour before", std::string{Yellow} + "a" + char(Red) + "b" + char(Previous) + "c",
         {{"a", yellow}, {"b", red}, {"c", yellow}}},
        {"invisible text until the next colour", std::string{Invisible} + "hidden" + char(White) + "shown",
         {{"shown", white}}},
        {"alignment codes are dropped", std::string{Align_Center} + "mid", {{"mid", plain}}},
        {"no text, no runs", std::string{Red}, {}},
    };
    for (const RunsCase& c : cases) {
        std::vector<std::pair<std::string, std::tuple<int, int, int>>> runs;
        for (const host::TextRun& run : host::colouredRuns(c.text))
            runs.push_back({run.text, {run.colour.red, run.colour.green, run.colour.blue}});
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

TEST(Palette, EveryIndexReadsAsAColourOfItsOwn)
{
    std::set<std::tuple<int, int, int>> seen;
    for (int id = 0; id < 256; ++id) {
        // insert reports false for a colour already in the set, so a failure names the later of
        // two indices that share a colour.
        const BWAPI::Color colour(id);
        EXPECT_TRUE(seen.insert({colour.red(), colour.green(), colour.blue()}).second) << "index " << id;
    }
}

}
