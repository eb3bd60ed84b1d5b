#pragma once

#include "core/util/Numbers.h"
#include "core/util/PagedGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

// A cell of a 256-wide search grid (a build tile, or a corner point of the large-flyer grid).
struct PathCell
{
    int x;
    int y;

    bool operator==(const PathCell&) const = default;
};

// Eight-direction jump point search over a 256 x 256 cell grid. Instead of expanding every cell it
// jumps along straight and diagonal lines and stops only where the surroundings force a turn.
// A diagonal step is taken only when one of the two orthogonal cells beside it passes, so a path
// never squeezes between two blocked cells. CellTest is any object with
// `bool operator()(int x, int y) const`; cells outside the 256 x 256 grid fail whatever it says,
// so no jump can run off the grid.
template <class CellTest>
class JumpPointSearch
{
public:
    struct Node
    {
        std::uint32_t f = 0;
        std::uint32_t g = 0;
        int x = 0;
        int y = 0;
        Node* parent = nullptr;
        unsigned flags = 0;
    };

    explicit JumpPointSearch(const CellTest& cellTest) : test(cellTest) { nodeSlots.resize(kGridWidth, kGridWidth); }

    // Drops the nodes of earlier searches, so that a search object kept for reuse starts the next
    // search as a fresh one would, without clearing its whole index.
    void forgetNodes()
    {
        for (const Node& node : nodes)
            nodeSlots.at(node.x, node.y) = 0;
        nodes.clear();
    }

    // Appends the cells after the start up to the goal; true also when start is goal and passes.
    bool findPath(std::vector<PathCell>& path, int startX, int startY, int goalX, int goalY)
    {
        int status = startSearch({startX, startY}, {goalX, goalY});
        if (status == kEmptyPath)
            return true;
        if (status == kNoPath)
            return false;
        while (status == kSearching)
        {
            if (open.empty())
                return false;
            std::pop_heap(open.begin(), open.end(), compareNodes);
            Node* node = open.back();
            open.pop_back();
            node->flags |= kClosed;
            if (node == goal)
                status = kFound;
            else
                expandNode(node);
        }
        appendPath(path);
        return true;
    }

    static constexpr int kNoPath = 0;
    static constexpr int kFound = 1;
    static constexpr int kSearching = 2;
    static constexpr int kEmptyPath = 3;

    int startSearch(PathCell start, PathCell goalCell)
    {
        for (Node& node : nodes)
        {
            node.f = node.g = 0;
            node.parent = nullptr;
            node.flags = 0;
        }
        open.clear();
        goal = nullptr;
        goalPosition = goalCell;
        if (start == goalCell)
            return pass(goalCell.x, goalCell.y) ? kEmptyPath : kNoPath;
        if (!pass(start.x, start.y) || !pass(goalCell.x, goalCell.y))
            return kNoPath;
        goal = getNode(goalCell);
        Node* startNode = getNode(start);
        if (isStraightLine(startNode))
            return kFound;
        open.push_back(startNode);
        return kSearching;
    }

    Node* getNode(PathCell cell)
    {
        int& slot = nodeSlots.at(cell.x, cell.y);
        if (slot == 0)
        {
            nodes.push_back(Node{0, 0, cell.x, cell.y, nullptr, 0});
            slot = static_cast<int>(nodes.size());
        }
        return &nodes[std::size_t(slot - 1)];
    }

    // The shortcut of one diagonal run followed by one straight run, taken without any search.
    bool isStraightLine(Node* start)
    {
        int x = start->x, y = start->y;
        const int ex = goalPosition.x, ey = goalPosition.y;
        const int dx = sign(ex - x), dy = sign(ey - y);
        bool hasMiddle = false;
        if (x != ex && y != ey)
        {
            for (int steps = std::min(std::abs(ex - x), std::abs(ey - y)); steps > 0; --steps)
            {
                if (!pass(x, y) || (!pass(x + dx, y) && !pass(x, y + dy)))
                    return false;
                x += dx;
                y += dy;
            }
            if (!pass(x, y))
                return false;
            hasMiddle = true;
        }
        const PathCell middle{x, y};
        while (x != ex)
        {
            x += dx;
            if (!pass(x, y))
                return false;
        }
        while (y != ey)
        {
            y += dy;
            if (!pass(x, y))
                return false;
        }
        if (!hasMiddle)
        {
            goal->parent = start;
            return true;
        }
        Node* middleNode = getNode(middle);
        middleNode->parent = start;
        if (middleNode != goal)
            goal->parent = middleNode;
        return true;
    }

    void expandNode(Node* node)
    {
        const Neighbors neighbors = prunedNeighbors(node);
        for (auto it = neighbors.cells.rend() - neighbors.count; it != neighbors.cells.rend(); ++it)
        {
            const int dx = it->x - node->x, dy = it->y - node->y;
            PathCell jumpPoint = kNone;
            if (dx != 0 && dy != 0)
                jumpPoint = jumpDiagonal(*it, dx, dy);
            else if (dx != 0)
                jumpPoint = jumpHorizontal(*it, dx);
            else
                jumpPoint = jumpVertical(*it, dy);
            if (jumpPoint.x == kNone.x)
                continue;
            Node* next = getNode(jumpPoint);
            if (next->flags & kClosed)
                continue;
            const std::uint32_t g = node->g + jumpCost(node, next);
            if ((next->flags & kOpen) && g >= next->g)
                continue;
            next->g = g;
            next->f = g + std::abs(next->x - goalPosition.x) + std::abs(next->y - goalPosition.y);
            next->parent = node;
            if (next->flags & kOpen)
                std::make_heap(open.begin(), open.end(), compareNodes);
            else
            {
                pushOpen(next);
                next->flags |= kOpen;
            }
        }
    }

    // At most the eight cells around a node, in the order they were found; no allocation per node.
    struct Neighbors
    {
        std::array<PathCell, 8> cells{};
        int count = 0;
    };

    Neighbors prunedNeighbors(const Node* node) const
    {
        Neighbors cells;
        const int x = node->x, y = node->y;
        auto add = [&](int cx, int cy) {
            if (pass(cx, cy))
                cells.cells[cells.count++] = {cx, cy};
        };
        if (!node->parent)
        {
            add(x - 1, y);
            add(x, y - 1);
            add(x, y + 1);
            add(x + 1, y);
            if (pass(x - 1, y) || pass(x, y - 1)) add(x - 1, y - 1);
            if (pass(x - 1, y) || pass(x, y + 1)) add(x - 1, y + 1);
            if (pass(x + 1, y) || pass(x, y - 1)) add(x + 1, y - 1);
            if (pass(x + 1, y) || pass(x, y + 1)) add(x + 1, y + 1);
            return cells;
        }
        const int dx = sign(x - node->parent->x), dy = sign(y - node->parent->y);
        if (dx != 0 && dy != 0)
        {
            const bool alongX = pass(x + dx, y), alongY = pass(x, y + dy);
            add(x + dx, y);
            add(x, y + dy);
            if (alongX || alongY) add(x + dx, y + dy);
            if (alongY && !pass(x - dx, y)) add(x - dx, y + dy);
            if (alongX && !pass(x, y - dy)) add(x + dx, y - dy);
        }
        else if (dy == 0)
        {
            if (pass(x + dx, y))
            {
                add(x + dx, y);
                if (!pass(x, y + 1)) add(x + dx, y + 1);
                if (!pass(x, y - 1)) add(x + dx, y - 1);
            }
        }
        else if (pass(x, y + dy))
        {
            add(x, y + dy);
            if (!pass(x + 1, y)) add(x + 1, y + dy);
            if (!pass(x - 1, y)) add(x - 1, y + dy);
        }
        return cells;
    }

    PathCell jumpHorizontal(PathCell cell, int dx) const
    {
        for (;;)
        {
            if (cell == goalPosition)
                return cell;
            const int x = cell.x, y = cell.y;
            if ((!pass(x, y + 1) && pass(x + dx, y + 1)) || (!pass(x, y - 1) && pass(x + dx, y - 1)))
                return cell;
            if (!pass(x + dx, y))
                return kNone;
            cell.x += dx;
        }
    }

    PathCell jumpVertical(PathCell cell, int dy) const
    {
        for (;;)
        {
            if (cell == goalPosition)
                return cell;
            const int x = cell.x, y = cell.y;
            if ((!pass(x + 1, y) && pass(x + 1, y + dy)) || (!pass(x - 1, y) && pass(x - 1, y + dy)))
                return cell;
            if (!pass(x, y + dy))
                return kNone;
            cell.y += dy;
        }
    }

    PathCell jumpDiagonal(PathCell cell, int dx, int dy) const
    {
        for (;;)
        {
            if (cell == goalPosition)
                return cell;
            const int x = cell.x, y = cell.y;
            if ((pass(x - dx, y + dy) && !pass(x - dx, y)) || (pass(x + dx, y - dy) && !pass(x, y - dy)))
                return cell;
            const bool alongX = pass(x + dx, y), alongY = pass(x, y + dy);
            if (alongX && jumpHorizontal({x + dx, y}, dx).x != kNone.x)
                return cell;
            if (alongY && jumpVertical({x, y + dy}, dy).x != kNone.x)
                return cell;
            if (!(alongX || alongY) || !pass(x + dx, y + dy))
                return kNone;
            cell = {x + dx, y + dy};
        }
    }

    void pushOpen(Node* node)
    {
        open.push_back(node);
        std::push_heap(open.begin(), open.end(), compareNodes);
    }

    // The heap's top is the node with the lowest f.
    static bool compareNodes(const Node* a, const Node* b) { return a->f > b->f; }

private:
    static constexpr int kGridWidth = 256;
    static constexpr unsigned kOpen = 1;
    static constexpr unsigned kClosed = 2;
    static constexpr PathCell kNone{-1, -1};


    bool pass(int x, int y) const
    {
        constexpr auto width = static_cast<unsigned>(kGridWidth);
        return static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < width && test(x, y);
    }

    // Euclidean length in single precision, truncated: a diagonal jump of 3 costs 4.
    static std::uint32_t jumpCost(const Node* from, const Node* to)
    {
        const float dx = static_cast<float>(to->x - from->x);
        const float dy = static_cast<float>(to->y - from->y);
        return static_cast<std::uint32_t>(std::sqrt(dx * dx + dy * dy));
    }

    void appendPath(std::vector<PathCell>& path) const
    {
        const std::size_t first = path.size();
        for (const Node* node = goal; node->parent; node = node->parent)
        {
            const Node* parent = node->parent;
            const int dx = parent->x - node->x, dy = parent->y - node->y;
            const int steps = std::max(std::abs(dx), std::abs(dy));
            const int stepX = dx / std::max(std::abs(dx), 1), stepY = dy / std::max(std::abs(dy), 1);
            for (int i = 0; i < steps; ++i)
                path.push_back({node->x + i * stepX, node->y + i * stepY});
        }
        std::reverse(path.begin() + static_cast<std::ptrdiff_t>(first), path.end());
    }

    const CellTest& test;
    Node* goal = nullptr;
    PathCell goalPosition{-1, -1};
    std::vector<Node*> open;
    std::deque<Node> nodes;
    // Cell -> position in nodes plus one, 0 before its node exists. In pages taken where the search
    // goes: a search made for one call filled a whole 256 KB index first, often more work than the
    // search, and the first search of a game paid the page faults of it all.
    PagedGrid<int, 32> nodeSlots;
};
