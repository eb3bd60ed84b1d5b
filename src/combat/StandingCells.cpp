#include "combat/StandingCells.h"

#include "core/UnitInfo.h"
#include "map/UnitGrid.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace BWAPI;

namespace
{
constexpr int kBoxMargin = 64;  // beyond the reach, for the boxes of the outermost cells
constexpr int kBlockSide = 8;   // walk cells per block side: a block is one 64-bit word
}

// The map's walk cells as 8 x 8 blocks of bits (bit 8 * row + column set when walkable), each block
// read from the game when a search first touches it in a frame: the searches of every unit around a
// fight share the reads, and a box test is a mask per block instead of a read per cell.
class WalkCellBlocks
{
public:
    // The blocks of the game being played, forgotten when the frame, the game or the map changes.
    static WalkCellBlocks& current()
    {
        static WalkCellBlocks blocks;
        blocks.refresh();
        return blocks;
    }

    // Every walk cell of the rectangle (bounds included) lies on the map and is walkable.
    bool isWalkable(int left, int top, int right, int bottom)
    {
        if (left < 0 || top < 0 || right >= width || bottom >= height)
            return false;
        for (int blockY = top / kBlockSide; blockY <= bottom / kBlockSide; ++blockY)
            for (int blockX = left / kBlockSide; blockX <= right / kBlockSide; ++blockX)
            {
                const int originX = blockX * kBlockSide;
                const int originY = blockY * kBlockSide;
                const int firstColumn = std::max(left, originX) - originX;
                const int lastColumn = std::min(right, originX + kBlockSide - 1) - originX;
                const int firstRow = std::max(top, originY) - originY;
                const int lastRow = std::min(bottom, originY + kBlockSide - 1) - originY;
                const std::uint64_t rowMask = ((std::uint64_t{2} << (lastColumn - firstColumn)) - 1) << firstColumn;
                const std::uint64_t rows = (kEveryRow >> (8 * (kBlockSide - 1 - (lastRow - firstRow)))) << (8 * firstRow);
                const std::uint64_t mask = rowMask * rows;
                if ((block(blockX, blockY) & mask) != mask)
                    return false;
            }
        return true;
    }

private:
    static constexpr std::uint64_t kEveryRow = 0x0101010101010101;

    const Game* game = nullptr;
    int frame = -1;
    std::string mapHash;
    int width = 0;  // walk cells
    int height = 0;
    int blocksWide = 0;
    unsigned generation = 0;
    std::vector<std::uint64_t> bits;
    std::vector<unsigned> stamps;  // the generation a block was read in

    void refresh()
    {
        const int frameNow = Broodwar->getFrameCount();
        const int widthNow = Broodwar->mapWidth() * 4;
        const int heightNow = Broodwar->mapHeight() * 4;
        std::string hashNow = Broodwar->mapHash();
        if (game == Broodwar && frame == frameNow && width == widthNow && height == heightNow && mapHash == hashNow)
            return;
        game = Broodwar;
        frame = frameNow;
        mapHash = std::move(hashNow);
        width = widthNow;
        height = heightNow;
        blocksWide = (width + kBlockSide - 1) / kBlockSide;
        const std::size_t blockCount = std::size_t(blocksWide) * ((height + kBlockSide - 1) / kBlockSide);
        bits.resize(blockCount);
        stamps.resize(blockCount);
        ++generation;
    }

    std::uint64_t block(int blockX, int blockY)
    {
        const std::size_t index = std::size_t(blockY) * blocksWide + blockX;
        if (stamps[index] != generation)
        {
            std::uint64_t read = 0;
            for (int row = 0; row < kBlockSide; ++row)
                for (int column = 0; column < kBlockSide; ++column)
                {
                    const int x = blockX * kBlockSide + column;
                    const int y = blockY * kBlockSide + row;
                    if (x < width && y < height && Broodwar->isWalkable(x, y))
                        read |= std::uint64_t{1} << (kBlockSide * row + column);
                }
            bits[index] = read;
            stamps[index] = generation;
        }
        return bits[index];
    }
};

StandingCells::StandingCells(Unit unit, UnitType type, Position centre, int reach)
    : unit(unit), type(type), flying(type.isFlyer() || (type == unit->getType() && unit->isLifted())),
      dimensionLeft(type.dimensionLeft()), dimensionUp(type.dimensionUp()),
      dimensionRight(type.dimensionRight()), dimensionDown(type.dimensionDown()),
      mapPixelWidth(Broodwar->mapWidth() * 32), mapPixelHeight(Broodwar->mapHeight() * 32),
      walkCells(WalkCellBlocks::current()), tileLeft(std::max(0, (centre.x - reach - kBoxMargin) / 32)), tileTop(std::max(0, (centre.y - reach - kBoxMargin) / 32)),
      tileSide(2 * (reach + kBoxMargin) / 32 + 2), obstacleSpans(std::size_t(tileSide) * tileSide)
{
}

bool StandingCells::canStandAt(Position position)
{
    if (flying)
        return true;
    const int boxLeft = position.x - dimensionLeft;
    const int boxTop = position.y - dimensionUp;
    const int boxRight = position.x + dimensionRight;
    const int boxBottom = position.y + dimensionDown;
    return walkCells.isWalkable(boxLeft / 8, boxTop / 8, boxRight / 8, boxBottom / 8) && isFreeOfUnits(position);
}

// The same test as the free function over the same tiles of UnitGrid, with each tile's boxes kept.
bool StandingCells::isFreeOfUnits(Position position)
{
    const UnitBox box{position.x - dimensionLeft, position.y - dimensionUp, position.x + dimensionRight,
                      position.y + dimensionDown};
    const int left = std::max(0, box.left / 32);
    const int top = std::max(0, box.top / 32);
    const int right = std::min(mapPixelWidth / 32 - 1, box.right / 32);
    const int bottom = std::min(mapPixelHeight / 32 - 1, box.bottom / 32);
    if (left < tileLeft || top < tileTop || right >= tileLeft + tileSide || bottom >= tileTop + tileSide)
        return ::isFreeOfUnits(unit, 0, type, position);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            const Span& span = obstaclesOnTile(x, y);
            for (int i = span.first; i < span.first + span.count; ++i)
            {
                const UnitBox& other = obstacles[std::size_t(i)];
                if (box.left <= other.right && other.left <= box.right && box.top <= other.bottom &&
                    other.top <= box.bottom)
                    return false;
            }
        }
    return true;
}

const StandingCells::Span& StandingCells::obstaclesOnTile(int x, int y)
{
    Span& span = obstacleSpans[std::size_t(y - tileTop) * tileSide + (x - tileLeft)];
    if (span.first >= 0)
        return span;
    span.first = int(obstacles.size());
    for (const UnitInfo* record : UnitGrid::instance().unitsAt(x, y))
    {
        if (isInTheWayOf(unit, *record))
            obstacles.push_back(unitBox(record->type, record->position));
    }
    span.count = int(obstacles.size()) - span.first;
    return span;
}
