#include "host/snapshot/SnapshotPainter.h"

#include <gtest/gtest.h>

#include <fstream>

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
    char signature[4] = {};
    in.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(file);

    EXPECT_FALSE(painter.writePng("/nonexistent-folder/x.png"));
}

}
