/*
 * Builds melee maps from a seed and a few options. A spec text or an options struct is resolved to
 * one Plan; layouts are then drawn from different random streams until one passes its checks and
 * becomes a MapData. A Drawing lays features on a Canvas of build tiles, working, apart from the
 * centre, in the coordinates of the top-left quarter and mirroring them into the corners they are
 * meant for. Earlier steps keep later ones off through shared tile flags (occupied, reserved,
 * enclosure), so the order of the steps matters. A bad spec, or a seed that yields no layout, ends
 * in a MapError.
 */
#include "host/MapGenerator.h"

#include "host/MapReader.h"
#include "host/MapWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace host {

namespace {

constexpr std::uint8_t kLow = 0;
constexpr std::uint8_t kLowDoodad = 1;
constexpr std::uint8_t kHigh = 2;
constexpr std::uint8_t kVeryHigh = 4;
constexpr int kMinerals = 1500;
constexpr int kGas = 5000;
// One worker load in StarCraft, against 1500 in the fields of a base.
constexpr int kWallMinerals = 8;
constexpr int kAttempts = 60;

// std::mt19937 gives the same numbers everywhere; the standard distributions do not, so ranges are our own.
class Random
{
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    // Both ends are included: between(2, 4) takes the remainder by 3 and adds 2, giving 2, 3 or 4.
    // Needs high >= low, since high == low - 1 would divide by zero.
    int between(int low, int high) { return low + static_cast<int>(engine_() % static_cast<unsigned>(high - low + 1)); }
    bool chance(int percent) { return between(0, 99) < percent; }
    // The list must not be empty. A value listed twice is twice as likely, which resolve uses as
    // weights.
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))]; }

private:
    std::mt19937 engine_;
};

// A half-open box in build tiles: x + w and y + h are the first column and row outside it.
struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
    Rect grown(int by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
};

enum class Side { Left, Up, Right, Down };

struct Tile
{
    std::uint8_t height = kLow;
    bool walk = true;
    bool build = true;
    bool occupied = false; // a neutral unit stands here
    bool reserved = false; // kept clear: around town halls, ramps and chokepoints
    bool enclosure = false; // a main or its natural: no doodads
};

// One copy of the map's quarter: the top-left quarter drawn as it is, or mirrored across the map.
struct Image
{
    bool flipX = false;
    bool flipY = false;
};
// The index is the image number used throughout: 0 top left, 1 top right, 2 bottom left, 3 bottom
// right.
constexpr std::array<Image, 4> kImages{{{false, false}, {true, false}, {false, true}, {true, true}}};

// A town-hall site with its resources, in the coordinates of one image.
struct BaseShape
{
    Rect hall;
    std::vector<Rect> fields;
    std::vector<Rect> geysers;
};

struct Plan
{
    int width = 0, height = 0;
    int players = 2;
    // 1: mains level with the rest; 2: mains raised; 3: naturals raised too, with mains a step
    // higher still.
    int levels = 2;
    bool islands = false;
};

// The tile grid with the bases and neutrals placed on it, in map coordinates. It holds everything
// by value, so a plain copy is a full snapshot, which placeDoodads relies on to undo a step.
class Canvas
{
public:
    explicit Canvas(const Plan& plan) : plan_(plan), tiles_(static_cast<std::size_t>(plan.width * plan.height)) {}

    int width() const { return plan_.width; }
    int height() const { return plan_.height; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    Tile& at(int x, int y) { return tiles_[static_cast<std::size_t>(y * width() + x)]; }
    const Tile& at(int x, int y) const { return tiles_[static_cast<std::size_t>(y * width() + x)]; }

    // Mirrors the whole rectangle, so the result is again a top-left corner and size. On a map 128
    // wide a hall at x 10, 4 wide, lands at 128 - 10 - 4 = 114.
    Rect place(Rect local, Image image) const
    {
        if (image.flipX)
            local.x = width() - local.x - local.w;
        if (image.flipY)
            local.y = height() - local.y - local.h;
        return local;
    }

    // Clips the rectangle to the map, so margins may be grown past the edge.
    template <typename F>
    void eachTile(Rect r, F&& f)
    {
        for (int y = std::max(0, r.y); y < std::min(height(), r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(width(), r.x + r.w); ++x)
                f(at(x, y));
    }

    // Does not clip: a tile outside the map fails the test, so whatever passes lies wholly on the
    // map.
    template <typename F>
    bool allTiles(Rect r, F&& f) const
    {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (!inside(x, y) || !f(at(x, y)))
                    return false;
        return true;
    }

    void paint(Rect r, std::uint8_t height, bool walk, bool build)
    {
        eachTile(r, [&](Tile& t) {
            t.height = height;
            t.walk = walk;
            t.build = build;
        });
    }

    void reserve(Rect r) { eachTile(r, [](Tile& t) { t.reserved = true; }); }

    void addNeutral(BWAPI::UnitType type, Rect r, int amount)
    {
        eachTile(r, [](Tile& t) { t.occupied = true; });
        neutrals.push_back({type, BWAPI::TilePosition(r.x, r.y), amount});
    }

    // Ground a unit walks on today, neutral units in the way.
    bool passable(int x, int y) const { return inside(x, y) && at(x, y).walk && !at(x, y).occupied; }

    // The component number of every tile (-1: not passable).
    std::vector<int> components() const
    {
        // A flood fill from each unlabelled passable tile, with its own stack because recursion
        // could run very deep on a large map.
        std::vector<int> label(tiles_.size(), -1);
        int next = 0;
        std::vector<int> stack;
        for (int start = 0; start < static_cast<int>(tiles_.size()); ++start) {
            if (label[static_cast<std::size_t>(start)] >= 0 || !passable(start % width(), start / width()))
                continue;
            label[static_cast<std::size_t>(start)] = next;
            stack.push_back(start);
            while (!stack.empty()) {
                int at = stack.back();
                stack.pop_back();
                int x = at % width(), y = at / width();
                // Four neighbours only: areas that touch just at a corner stay separate, so a
                // diagonal squeeze is no way through.
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    int nx = x + dx, ny = y + dy;
                    if (!passable(nx, ny) || label[static_cast<std::size_t>(ny * width() + nx)] >= 0)
                        continue;
                    label[static_cast<std::size_t>(ny * width() + nx)] = next;
                    stack.push_back(ny * width() + nx);
                }
            }
            ++next;
        }
        return label;
    }

    // Looks at the hall's top-left tile alone, which can stand for the base because fits demands
    // open ground all round the hall.
    int component(const std::vector<int>& label, Rect hall) const
    {
        return label[static_cast<std::size_t>(hall.y * width() + hall.x)];
    }

    struct Base
    {
        Rect hall;
        bool island = false;
        int start = -1; // the start location it is, or -1
        int image = 0;
    };

    std::vector<Base> bases;
    std::vector<NeutralPlacement> neutrals;

    const Plan& plan() const { return plan_; }

private:
    Plan plan_;
    std::vector<Tile> tiles_;
};

// The features every main shares on one map, in the coordinates of the top-left corner.
struct Corner
{
    int mainW = 0, mainH = 0;     // the plateau, from the map corner
    Side rampSide = Side::Right;  // which cliff the ramp cuts
    Rect ramp;
    int naturalW = 0, naturalH = 0; // the natural's enclosure, an L round the main
    // Open has no outer wall, Walled has one with a gap, and Blocked puts a building in that gap.
    enum class Natural { Open, Walled, Blocked } natural = Natural::Walled;
    Rect choke;                   // the gap in the natural's outer wall
    std::optional<Rect> blocker;  // a neutral building half across the choke
    std::optional<Rect> backDoor; // a second gap, closed by minerals
    std::uint8_t mainHeight = kHigh;
    std::uint8_t naturalHeight = kLow;
};

class Drawing
{
public:
    Drawing(const Plan& plan, Random& random) : canvas_(plan), random_(random) {}

    // Makes one attempt; nullopt means the layout failed and the caller should try another random
    // stream. Call it once: it moves the canvas out, and with three players the start list is
    // appended to.
    std::optional<Canvas> draw()
    {
        chooseStarts();
        planCorner();
        for (int image : startImages_)
            drawEnclosure(image);
        // The start bases are required. The placing steps after this one add what fits and carry
        // on without the rest.
        if (!placeStartBases())
            return std::nullopt;
        placeEdgeBases();
        placeMoreBases();
        placeCentre();
        placeHills();
        placeDoodads();
        // The bases, the lake and the hills are not tested for reach as they are placed, so the
        // finished layout is tested here.
        if (!connected(canvas_))
            return std::nullopt;
        return std::move(canvas_);
    }

    static bool connected(const Canvas& canvas)
    {
        std::vector<int> label = canvas.components();
        if (canvas.plan().islands) {
            // Each main still reaches its own natural.
            for (const Canvas::Base& base : canvas.bases)
                if (base.start >= 0 && canvas.component(label, base.hall) < 0)
                    return false;
            return true;
        }
        // The first base's component is the one the others must match. A base in the central lake
        // is skipped, as water surrounds it.
        int first = -1;
        for (const Canvas::Base& base : canvas.bases) {
            if (base.island)
                continue;
            int c = canvas.component(label, base.hall);
            if (c < 0 || (first >= 0 && c != first))
                return false;
            first = c;
        }
        return true;
    }

private:
    int size() const { return std::min(canvas_.width(), canvas_.height()); }

    void chooseStarts()
    {
        const int players = canvas_.plan().players;
        if (players == 4)
            startImages_ = {0, 1, 2, 3};
        else if (players == 2)
            startImages_ = random_.chance(50) ? std::vector<int>{0, 3} : std::vector<int>{1, 2};
        else {
            int left = random_.between(0, 3);
            for (int i = 0; i < 4; ++i)
                if (i != left)
                    startImages_.push_back(i);
        }
    }

    void planCorner()
    {
        const int levels = canvas_.plan().levels;
        const int halfW = canvas_.width() / 2, halfH = canvas_.height() / 2;
        // A 128 map gives 128 / 7 + 6 = 24 before the random change; 96 gives 19, and 256 is held
        // to 28.
        const int main = std::clamp(size() / 7 + 6, 18, 28);
        c_.mainW = std::min(main + random_.between(-2, 3), halfW - 20);
        c_.mainH = std::min(main + random_.between(-2, 3), halfH - 20);
        c_.mainHeight = levels == 1 ? kLow : levels == 2 ? kHigh : kVeryHigh;

        c_.rampSide = random_.chance(50) ? Side::Right : Side::Down;
        const int rampWidth = random_.between(1, 4);
        const int along = c_.rampSide == Side::Right ? c_.mainH : c_.mainW;
        // Keeps five tiles from either end of the cliff: along 24 tiles, a ramp 4 wide starts at 5
        // to 15 and so ends by 19.
        const int rampAt = random_.between(5, along - 5 - rampWidth);
        c_.ramp = c_.rampSide == Side::Right ? Rect{c_.mainW, rampAt, 2, rampWidth} : Rect{rampAt, c_.mainH, rampWidth, 2};

        // The 2 is the main's cliff, leaving 13 to 19 tiles of natural beyond it: a main 24 wide
        // gives 39 to 45. The cap keeps at least four columns between two mirrored enclosures,
        // walls included.
        c_.naturalW = std::min(c_.mainW + 2 + random_.between(13, 19), halfW - 4);
        c_.naturalH = std::min(c_.mainH + 2 + random_.between(13, 19), halfH - 4);
        // With three levels the natural is raised, and an Open one would meet the low ground with
        // no cliff between. For islands the choice is overwritten below.
        if (canvas_.plan().islands || levels == 3)
            c_.natural = random_.chance(50) ? Corner::Natural::Walled : Corner::Natural::Blocked;
        else {
            int roll = random_.between(0, 99);
            c_.natural = roll < 30 ? Corner::Natural::Open : roll < 70 ? Corner::Natural::Walled : Corner::Natural::Blocked;
        }
        c_.naturalHeight = levels == 3 ? kHigh : kLow;
        if (canvas_.plan().islands)
            c_.natural = Corner::Natural::Walled; // no gap at all: the natural's walls close the island
        if (c_.natural == Corner::Natural::Open || canvas_.plan().islands)
            return;

        const bool chokeRight = random_.chance(50);
        const int width = c_.natural == Corner::Natural::Blocked ? random_.between(8, 12) : random_.between(3, 12);
        c_.choke = wallGap(chokeRight, width);
        if (c_.natural == Corner::Natural::Blocked) {
            // The tiles of the gap the building leaves free, counted along the wall: it is 3 high
            // in a side wall, 4 wide in a bottom one. A side gap of 10 leaves 7, so the offset is
            // 0, 7 or 3: either end, or near the middle.
            const int spare = (chokeRight ? c_.choke.h : c_.choke.w) - (chokeRight ? 3 : 4);
            const int offset = std::array{0, spare, spare / 2}[static_cast<std::size_t>(random_.between(0, 2))];
            c_.blocker = chokeRight ? Rect{c_.choke.x - 1, c_.choke.y + offset, 4, 3}
                                    : Rect{c_.choke.x + offset, c_.choke.y - 1, 4, 3};
        }
        // The back door goes into the outer wall that does not hold the choke. Its width is even
        // because mineral fields are two tiles wide.
        if (random_.chance(50))
            c_.backDoor = wallGap(!chokeRight, random_.chance(50) ? 2 : 4);
    }

    // A gap of `width` tiles in the natural's outer wall: the right one or the bottom one.
    Rect wallGap(bool rightWall, int width)
    {
        const int along = rightWall ? c_.naturalH : c_.naturalW;
        // A wall of 40 with a gap of 6 gives 3 to 32, which keeps the gap off both ends. The max
        // stops the range from turning empty on a short wall.
        const int at = random_.between(3, std::max(3, along - width - 2));
        return rightWall ? Rect{c_.naturalW, at, 2, width} : Rect{at, c_.naturalH, width, 2};
    }

    void drawEnclosure(int image)
    {
        const Image im = kImages[static_cast<std::size_t>(image)];
        auto at = [&](Rect r) { return canvas_.place(r, im); };
        // A low wall gets the odd height, which marks a doodad; a raised one takes the height of
        // the ground it closes off.
        const std::uint8_t wallHeight = c_.naturalHeight > kLow ? c_.naturalHeight : kLowDoodad;
        const std::uint8_t cliffHeight = c_.mainHeight > kLow ? c_.mainHeight : kLowDoodad;
        const Rect natural{0, 0, c_.naturalW, c_.naturalH};
        const Rect mainArea{0, 0, c_.mainW, c_.mainH};

        // The order matters: the natural covers the whole corner, the main is painted over part of
        // it, the cliffs over both, and the ramp is cut last.
        canvas_.paint(at(natural), c_.naturalHeight, true, true);
        canvas_.paint(at(mainArea), c_.mainHeight, true, true);
        // Growing by two takes in the walls or cliffs. The flag keeps hills and doodads out
        // through clearLowGround; bases may still be placed here.
        canvas_.eachTile(at(c_.natural == Corner::Natural::Open ? mainArea.grown(2) : natural.grown(2)),
                         [](Tile& t) { t.enclosure = true; });
        canvas_.paint(at({c_.mainW, 0, 2, c_.mainH + 2}), cliffHeight, false, false);
        canvas_.paint(at({0, c_.mainH, c_.mainW + 2, 2}), cliffHeight, false, false);
        canvas_.paint(at(c_.ramp), c_.naturalHeight, true, false);
        canvas_.reserve(at(c_.ramp.grown(3)));
        if (c_.natural == Corner::Natural::Open)
            return;

        canvas_.paint(at({c_.naturalW, 0, 2, c_.naturalH + 2}), wallHeight, false, false);
        canvas_.paint(at({0, c_.naturalH, c_.naturalW + 2, 2}), wallHeight, false, false);
        if (canvas_.plan().islands)
            return;
        // Painted kLow even when the natural is raised, so the gap is also the way down to the low
        // ground.
        canvas_.paint(at(c_.choke), kLow, true, false);
        canvas_.reserve(at(c_.choke.grown(3)));
        if (c_.blocker)
            canvas_.addNeutral(BWAPI::UnitTypes::Special_Power_Generator, at(*c_.blocker), 0);
        if (c_.backDoor) {
            const Rect door = at(*c_.backDoor);
            canvas_.paint(door, kLow, true, false);
            canvas_.reserve(door.grown(2));
            // One layer of fields across the gap, each touching the open ground on both sides.
            if (door.h > door.w)
                for (int y = door.y; y < door.y + door.h; ++y)
                    canvas_.addNeutral(BWAPI::UnitTypes::Resource_Mineral_Field, {door.x, y, 2, 1}, kWallMinerals);
            else
                for (int x = door.x; x < door.x + door.w; x += 2)
                    canvas_.addNeutral(BWAPI::UnitTypes::Resource_Mineral_Field, {x, door.y, 2, 1}, kWallMinerals);
        }
    }

    // A base at hall top-left (tx, ty), local coordinates: `count` fields on `side`, a geyser on
    // `geyserSide` unless mineral-only, the fields three tiles off the town hall as on tournament maps.
    BaseShape baseShape(int tx, int ty, Side side, int count, std::optional<Side> geyserSide, bool stagger) const
    {
        BaseShape shape;
        shape.hall = {tx, ty, 4, 3};
        if (side == Side::Left || side == Side::Right) {
            // Fields are two tiles wide, so on the left they cover tx - 5 and tx - 4, leaving tx -
            // 3 to tx - 1 free. On the right the hall ends at tx + 3, and tx + 7 leaves three free
            // as well.
            const int x = side == Side::Left ? tx - 5 : tx + 7;
            const int away = side == Side::Left ? -1 : 1;
            for (int i = 0; i < count; ++i)
                shape.fields.push_back({x + (stagger && i % 2 ? away : 0), ty + 1 - count / 2 + i, 2, 1});
        } else {
            const int y = side == Side::Up ? ty - 4 : ty + 6;
            const int away = side == Side::Up ? -1 : 1;
            const int row = std::min(count, 6);
            for (int i = 0; i < row; ++i)
                shape.fields.push_back({tx - 4 + 2 * i, y + (stagger && i % 2 ? away : 0), 2, 1});
            // The rest curve round the hall's ends.
            const std::array<int, 2> endRows = side == Side::Up ? std::array{ty - 2, ty - 1} : std::array{ty + 4, ty + 3};
            // Left and right in turn, two to a row: with ten fields k runs from 0 to 3 and fills
            // both rows. endRows has two entries, so a count above ten would read past it.
            for (int i = row; i < count; ++i) {
                const int k = i - row;
                shape.fields.push_back({k % 2 ? tx + 7 : tx - 5, endRows[static_cast<std::size_t>(k / 2)], 2, 1});
            }
        }
        if (geyserSide) {
            switch (*geyserSide) {
            case Side::Left: shape.geysers.push_back({tx - 7, ty, 4, 2}); break;
            case Side::Right: shape.geysers.push_back({tx + 7, ty, 4, 2}); break;
            case Side::Up: shape.geysers.push_back({tx, ty - 5, 4, 2}); break;
            case Side::Down: shape.geysers.push_back({tx, ty + 6, 4, 2}); break;
            }
        }
        return shape;
    }

    BaseShape mirrored(const BaseShape& local, int image) const
    {
        const Image im = kImages[static_cast<std::size_t>(image)];
        BaseShape shape{canvas_.place(local.hall, im), {}, {}};
        for (const Rect& r : local.fields)
            shape.fields.push_back(canvas_.place(r, im));
        for (const Rect& r : local.geysers)
            shape.geysers.push_back(canvas_.place(r, im));
        return shape;
    }

    static Rect bounds(const BaseShape& shape)
    {
        int x0 = shape.hall.x, y0 = shape.hall.y, x1 = shape.hall.x + 4, y1 = shape.hall.y + 3;
        for (const auto* list : {&shape.fields, &shape.geysers})
            for (const Rect& r : *list) {
                x0 = std::min(x0, r.x);
                y0 = std::min(y0, r.y);
                x1 = std::max(x1, r.x + r.w);
                y1 = std::max(y1, r.y + r.h);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    bool fits(const BaseShape& shape) const
    {
        // Cliffs, water and ramps fail on walk or build, so a base cannot straddle two levels.
        auto clear = [](const Tile& t) { return t.walk && t.build && !t.occupied && !t.reserved; };
        const Rect box = bounds(shape);
        if (box.x < 1 || box.y < 1 || box.x + box.w > canvas_.width() - 1 || box.y + box.h > canvas_.height() - 1)
            return false;
        // Everything between the hall and its resources stays open ground, and so does a ring round the hall.
        if (!canvas_.allTiles(box, clear) || !canvas_.allTiles(shape.hall.grown(2), clear))
            return false;
        for (const Canvas::Base& other : canvas_.bases) {
            // Squares keep this in integers: halls 9 across and 12 down from each other are
            // exactly 15 apart and pass.
            const int dx = other.hall.x - shape.hall.x, dy = other.hall.y - shape.hall.y;
            if (dx * dx + dy * dy < 15 * 15)
                return false;
        }
        return true;
    }

    // Checks nothing, so fits must have passed first. The hall's tiles are reserved but not
    // occupied, so components can still flood through them.
    void commit(const BaseShape& shape, int image, int start, bool island)
    {
        for (const Rect& r : shape.fields)
            canvas_.addNeutral(BWAPI::UnitTypes::Resource_Mineral_Field, r, kMinerals);
        for (const Rect& r : shape.geysers)
            canvas_.addNeutral(BWAPI::UnitTypes::Resource_Vespene_Geyser, r, kGas);
        canvas_.reserve(bounds(shape).grown(2));
        canvas_.reserve(shape.hall.grown(3));
        canvas_.bases.push_back({shape.hall, island, start, image});
    }

    // A random base whose hall's top-left lies in `area` (local coordinates).
    BaseShape randomBase(Rect area, bool mineralOnly)
    {
        static const std::vector<Side> sides{Side::Left, Side::Up, Side::Right, Side::Down};
        const Side side = random_.pick(sides);
        // The geyser takes another side than the minerals, as the two would overlap.
        std::vector<Side> geyserSides;
        for (Side s : sides)
            if (s != side)
                geyserSides.push_back(s);
        // The area counts positions for the hall's corner, not tiles the base may cover: {3, 3,
        // 20, 20} gives 3 to 22.
        const int tx = random_.between(area.x, area.x + std::max(0, area.w - 1));
        const int ty = random_.between(area.y, area.y + std::max(0, area.h - 1));
        return baseShape(tx, ty, side, random_.between(6, 10),
                         mineralOnly ? std::nullopt : std::optional<Side>(random_.pick(geyserSides)), random_.chance(30));
    }

    // Places the same base in every given image, or nowhere; answers whether it did.
    bool placeInImages(const BaseShape& local, const std::vector<int>& images, bool startBase, bool island)
    {
        // All copies are checked before any is committed, so a failure leaves the canvas
        // untouched. The copies are not checked against each other; the caller's area has to keep
        // them apart.
        for (int image : images)
            if (!fits(mirrored(local, image)))
                return false;
        for (int image : images)
            commit(mirrored(local, image), image, startBase ? image : -1, island);
        return true;
    }

    bool placeStartBases()
    {
        // The main's hall with its minerals towards the map edge.
        bool placed = false;
        for (int tries = 0; tries < 400 && !placed; ++tries) {
            // Leaves room for the hall and the two open tiles fits wants round it: in a main 24
            // wide tx is 3 to 18, and the ring ends at column 23.
            BaseShape shape = randomBase({3, 3, c_.mainW - 8, c_.mainH - 7}, false);
            placed = placeInImages(shape, startImages_, true, false);
        }
        if (!placed)
            return false;
        // The natural: the fitting site closest to the ramp, not on top of it.
        const int rampX = c_.ramp.x + c_.ramp.w / 2, rampY = c_.ramp.y + c_.ramp.h / 2;
        std::optional<BaseShape> best;
        int bestDistance = 0;
        // Runs through all the tries instead of stopping at the first fit, since a later site may
        // lie closer to the ramp.
        for (int tries = 0; tries < 600; ++tries) {
            BaseShape shape = randomBase({2, 2, c_.naturalW - 5, c_.naturalH - 4}, random_.chance(10));
            const int dx = shape.hall.x + 2 - rampX, dy = shape.hall.y + 1 - rampY;
            const int distance = dx * dx + dy * dy;
            if (distance < 8 * 8 || (best && distance >= bestDistance))
                continue;
            if (std::all_of(startImages_.begin(), startImages_.end(), [&](int image) { return fits(mirrored(shape, image)); })) {
                best = shape;
                bestDistance = distance;
            }
        }
        return best && placeInImages(*best, startImages_, false, false);
    }

    // Where no player starts, the corner holds an open base of its own.
    void placeEdgeBases()
    {
        std::vector<int> empty;
        for (int image = 0; image < 4; ++image)
            if (std::find(startImages_.begin(), startImages_.end(), image) == startImages_.end())
                empty.push_back(image);
        if (empty.empty())
            return;
        for (int tries = 0; tries < 200; ++tries)
            if (placeInImages(randomBase({3, 3, 20, 20}, random_.chance(20)), empty, false, false))
                return;
    }

    void placeMoreBases()
    {
        // Each success adds four bases, one per quarter, so a 160 map gets up to eight.
        const int wanted = size() <= 112 ? 1 : size() <= 176 ? 2 : 3;
        // Keeps each copy in its own quarter: at 128 the hall's corner reaches x 53 at most, a
        // geyser on its right ends at 63, and the mirrored half begins at 64.
        const Rect quarter{2, 2, canvas_.width() / 2 - 12, canvas_.height() / 2 - 10};
        const std::vector<int> all{0, 1, 2, 3};
        int placed = 0;
        for (int tries = 0; tries < 400 && placed < wanted; ++tries)
            if (placeInImages(randomBase(quarter, random_.chance(25)), all, false, false))
                ++placed;
    }

    void placeCentre()
    {
        if (size() < 128 || !random_.chance(45))
            return;
        const int cx = canvas_.width() / 2, cy = canvas_.height() / 2;
        // Radii in tiles: on a 128 map the lake gets 12 to 16 and the island 7 to 9.
        const int lake = size() * random_.between(10, 13) / 100;
        const int island = lake * 6 / 10;
        // The centre of an even-sized map lies where four tiles meet. Doubling the offsets and
        // adding 1 measures to tile middles in whole numbers, so columns cx - 1 and cx are equally
        // far and the disc mirrors exactly.
        auto circle = [&](int radius, auto&& f) {
            for (int y = cy - radius; y <= cy + radius; ++y)
                for (int x = cx - radius; x <= cx + radius; ++x)
                    if (canvas_.inside(x, y) && (2 * (x - cx) + 1) * (2 * (x - cx) + 1) + (2 * (y - cy) + 1) * (2 * (y - cy) + 1) <= 4 * radius * radius)
                        f(canvas_.at(x, y));
        };
        bool free = true;
        // Tested two tiles wider than the lake, so a walkable rim is left round the water.
        circle(lake + 2, [&](const Tile& t) { free = free && t.walk && !t.reserved && !t.occupied && !t.enclosure; });
        if (!free)
            return;
        // Neither walkable nor buildable; the last flag, enclosure, keeps hills and doodads away.
        circle(lake, [](Tile& t) { t = Tile{kLow, false, false, false, false, true}; });
        // Painted over the lake and left unreserved, or fits would turn down the base meant for
        // it.
        circle(island, [](Tile& t) { t = Tile{kLow, true, true, false, false, true}; });
        for (int tries = 0; tries < 200; ++tries) {
            BaseShape shape = randomBase({cx - 5, cy - 4, 6, 5}, random_.chance(30));
            if (fits(shape)) {
                commit(shape, 0, -1, true);
                return;
            }
        }
    }

    bool clearLowGround(Rect r) const
    {
        // Stricter than the test in fits: the ground must also be low, which keeps hills off one
        // another, and outside any enclosure.
        return canvas_.allTiles(r, [](const Tile& t) {
            return t.walk && t.build && t.height == kLow && !t.reserved && !t.occupied && !t.enclosure;
        });
    }

    // Raised plateaus in the open with a ramp on each of two sides.
    void placeHills()
    {
        if (canvas_.plan().levels < 2)
            return;
        const int wanted = canvas_.plan().levels == 3 ? 2 : random_.between(0, 1);
        int placed = 0;
        for (int tries = 0; tries < 200 && placed < wanted; ++tries) {
            // The furthest origin plus the greatest size, 14, ends two tiles short of the middle,
            // so the copies stay apart even with the two-tile margin tested below.
            const Rect hill{random_.between(2, canvas_.width() / 2 - 16), random_.between(2, canvas_.height() / 2 - 16),
                            random_.between(10, 14), random_.between(10, 14)};
            bool free = true;
            for (int image = 0; image < 4; ++image)
                free = free && clearLowGround(canvas_.place(hill.grown(2), kImages[static_cast<std::size_t>(image)]));
            if (!free)
                continue;
            const bool acrossX = random_.chance(50);
            // The ramps face each other through the middle of two opposite sides. A hill at 20, 20
            // of 12 by 10, cut across x, gets them at x 20 and x 30, both in rows 24 to 26.
            const Rect first = acrossX ? Rect{hill.x, hill.y + hill.h / 2 - 1, 2, 3} : Rect{hill.x + hill.w / 2 - 1, hill.y, 3, 2};
            const Rect second = acrossX ? Rect{hill.x + hill.w - 2, first.y, 2, 3} : Rect{first.x, hill.y + hill.h - 2, 3, 2};
            for (const Image& im : kImages) {
                // The whole hill becomes cliff, then its inside the walkable top, then the ramps
                // are cut: 12 by 10 leaves a top of 8 by 6.
                canvas_.paint(canvas_.place(hill, im), kHigh, false, false);
                canvas_.paint(canvas_.place(hill.grown(-2), im), kHigh, true, true);
                canvas_.paint(canvas_.place(first, im), kLow, true, false);
                canvas_.paint(canvas_.place(second, im), kLow, true, false);
                canvas_.reserve(canvas_.place(hill.grown(1), im));
            }
            ++placed;
        }
    }

    // Water and unwalkable doodads in the open, each kept only if every base is still reached.
    void placeDoodads()
    {
        // A 128 map aims at 12 blobs in at most 96 tries.
        const int wanted = size() / 10;
        int placed = 0;
        for (int tries = 0; tries < wanted * 8 && placed < wanted; ++tries) {
            const Rect blob{random_.between(1, canvas_.width() / 2 - 4), random_.between(1, canvas_.height() / 2 - 4),
                            random_.between(2, 6), random_.between(2, 6)};
            bool free = true;
            for (const Image& im : kImages)
                free = free && clearLowGround(canvas_.place(blob.grown(1), im));
            if (!free)
                continue;
            // Painting overwrites the old tiles, so undoing a blob needs this copy.
            const Canvas before = canvas_;
            const bool water = random_.chance(35);
            for (const Image& im : kImages)
                canvas_.paint(canvas_.place(blob, im), water ? kLow : kLowDoodad, false, false);
            if (connected(canvas_))
                ++placed;
            else
                canvas_ = before;
        }
    }

    Canvas canvas_;
    Random& random_;
    Corner c_;
    std::vector<int> startImages_;
};

// Turns build tiles into the grids of MapData. Walkability is kept per walk cell, so each tile
// fills 4 by 4 of them.
MapData toMapData(const Canvas& canvas, const std::string& fileName)
{
    MapData map = MapData::flat(canvas.width(), canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const Tile& t = canvas.at(x, y);
            map.groundHeight.set(x, y, t.height);
            // Tiles under neutral units stay buildable here, as this grid holds terrain only.
            map.buildable.set(x, y, t.walk && t.build ? 1 : 0);
            for (int cy = 0; cy < 4; ++cy)
                for (int cx = 0; cx < 4; ++cx)
                    map.walkable.set(4 * x + cx, 4 * y + cy, t.walk ? 1 : 0);
        }
    std::vector<Canvas::Base> starts;
    for (const Canvas::Base& base : canvas.bases)
        if (base.start >= 0)
            starts.push_back(base);
    // A start number is its image number, so locations run top left, top right, bottom left,
    // bottom right, skipping corners without a player.
    std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (const Canvas::Base& base : starts)
        map.startLocations.emplace_back(base.hall.x, base.hall.y);
    map.neutrals = canvas.neutrals;
    // Read back from its text, so the hash is that of the file the map would be written to.
    return MapReader::readText(MapWriter::toText(map), fileName);
}

// The whole text must be one decimal number: from_chars skips no spaces and takes no plus sign,
// and empty, overflowing or trailing text such as 12x is refused. A minus sign is accepted.
int parseNumber(std::string_view text, std::string_view what)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw MapError("generated map: bad " + std::string(what) + " '" + std::string(text) + "'");
    return value;
}

int checked(int value, int low, int high, std::string_view what)
{
    if (value < low || value > high)
        throw MapError("generated map: " + std::string(what) + " must be " + std::to_string(low) + "-" +
                       std::to_string(high));
    return value;
}

// value_or has its argument evaluated even when the option is set, so each draw happens either way
// and fixing one option does not shift the random numbers behind the others.
Plan resolve(unsigned seed, const MapGenOptions& options)
{
    Random random(seed);
    static const std::vector<int> sizes{96, 112, 128, 128, 128, 160, 192, 256};
    Plan plan;
    plan.players = options.players.value_or(random.between(2, 4));
    plan.width = options.width.value_or(random.pick(sizes));
    // Now and then an oblong map, never more than a third longer one way than the other.
    const int oblong = std::clamp(plan.width * random.between(75, 133) / 100 / 8 * 8, 96, 256);
    // The oblong height is rounded down to a multiple of 8: 128 at 133% is 170, then 168. One map
    // in four takes it when no height is given.
    plan.height = options.height.value_or(random.chance(25) ? oblong : plan.width);
    plan.levels = options.levels.value_or(random.pick(std::vector<int>{1, 2, 2, 2, 3, 3}));
    plan.islands = options.islands;
    return plan;
}

}

// Reads items split by commas, as in players=3,size=128x96. A repeated key takes its last value, a
// trailing comma is ignored, and an empty item elsewhere is refused as unknown.
MapGenOptions MapGenOptions::parse(std::string_view text)
{
    MapGenOptions options;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
        if (key == "players")
            options.players = checked(parseNumber(value, key), 2, 4, key);
        else if (key == "levels")
            options.levels = checked(parseNumber(value, key), 1, 3, key);
        else if (key == "islands" && equals == std::string_view::npos)
            options.islands = true;
        else if (key == "size") {
            // size=128x96 sets both sides and size=128 makes a square. Height is set either way,
            // so resolve's oblong shape is not used.
            const std::size_t by = value.find('x');
            options.width = checked(parseNumber(value.substr(0, by), key), 96, 256, key);
            options.height = by == std::string_view::npos ? *options.width
                                                         : checked(parseNumber(value.substr(by + 1), key), 96, 256, key);
        } else
            throw MapError("generated map: unknown option '" + std::string(item) +
                           "' (want players=2-4, size=N or WxH, levels=1-3, islands)");
    }
    return options;
}

// The plan comes from the bare seed, so all attempts share size, players and levels, and only the
// layout is drawn anew.
MapData MapGenerator::generate(unsigned seed, const MapGenOptions& options)
{
    const Plan plan = resolve(seed, options);
    std::string name = "gen-" + std::to_string(seed) + "-" + std::to_string(plan.players) + "p-" +
                       std::to_string(plan.width) + "x" + std::to_string(plan.height) + "-l" +
                       std::to_string(plan.levels) + (plan.islands ? "-islands" : "") + ".qmap";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Unsigned arithmetic wraps, so any seed will do. Each attempt gets its own engine seed:
        // seed 0 gives 1, 40504, 81007 and so on.
        Random random(seed * 2654435761u + static_cast<unsigned>(attempt) * 40503u + 1u);
        if (std::optional<Canvas> canvas = Drawing(plan, random).draw())
            return toMapData(*canvas, name);
    }
    throw MapError("generated map: no playable layout for seed " + std::to_string(seed));
}

bool MapGenerator::isSpec(std::string_view text)
{
    return text.substr(0, 4) == "gen:";
}

// Call only when isSpec holds, as the prefix is removed unchecked. gen:7:players=2 splits at the
// next colon into seed and options; without that colon the options keep their defaults.
MapData MapGenerator::fromSpec(std::string_view text)
{
    text.remove_prefix(4);
    const std::size_t colon = text.find(':');
    // Read as an int first: a seed above 2147483647 is refused, and -1 turns into 4294967295.
    const unsigned seed = static_cast<unsigned>(parseNumber(text.substr(0, colon), "seed"));
    return generate(seed, colon == std::string_view::npos ? MapGenOptions{} : MapGenOptions::parse(text.substr(colon + 1)));
}

}
