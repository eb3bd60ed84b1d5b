/*
 * Keeps the record of past games against one opponent as comma-separated lines, one game a line.
 * setPaths() derives the file locations from the opponent's name, read() appends each line that
 * parses to results, addResult() appends the game just played, and write() saves the tail of that
 * list. Parsing and formatting are mirror images, so a change to the fields must be made in both.
 * The helpers estimate when dangerous enemy units set out and turn map positions into clock hours.
 */
#include "strategy/ResultStore.h"

#include "combat/TacticsManager.h"
#include "core/AtomicFile.h"
#include "core/FileText.h"
#include "core/Util.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>

namespace
{
// Text fields longer than this do not fit the reader's buffers, so their line is dropped.
constexpr std::size_t kMaxTextField = 511;

// Reads one text field up to the next comma: at least one character, at most kMaxTextField.
bool readText(std::string_view& line, std::string& field)
{
    // With no comma left, the field runs to the end of the line. A comma that ends the field stays
    // in the line for readComma() to take, and on failure neither argument changes.
    const auto end = std::min(line.find(','), line.size());
    if (end == 0 || end > kMaxTextField)
        return false;
    field.assign(line.substr(0, end));
    line.remove_prefix(end);
    return true;
}

bool readComma(std::string_view& line)
{
    if (line.empty() || line.front() != ',')
        return false;
    line.remove_prefix(1);
    return true;
}

// A text field that reads back as itself: no separators or line breaks, not empty, not too long.
std::string safeText(std::string_view text)
{
    // readText() rejects an empty field, which would lose the whole game, so a dash stands in.
    if (text.empty())
        return std::string(1, '-');
    std::string safe(text.substr(0, kMaxTextField));
    for (auto& c : safe)
    {
        // A comma inside a name would shift every later field: "Lost, Temple" is stored as "Lost;
        // Temple".
        if (c == ',')
            c = ';';
        else if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    }
    return safe;
}

std::string utcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

int enemyClock()
{
    const auto& tactics = TacticsManager::instance();
    // A known main base takes precedence over the start position, which serves only as a fallback.
    if (tactics.enemyMainBase)
        return clockPosition(tactics.enemyMainBase->Center());
    const auto start = tactics.getEnemyStartPosition();
    return start.isValid() ? clockPosition(start) : -1;
}

// The frame a unit first seen at a place after that many frames probably left the enemy start,
// by the nearest possible start base at the given speed (pixels per frame).
template <class Distance>
int estimateDepartureFrame(int seenFrame, BWAPI::Position seenAt, double speed, Distance distance)
{
    // A negative frame means the unit was never seen, and that is passed on as -1.
    if (seenFrame < 0)
        return -1;
    int nearest = -1;
    for (const auto base : TacticsManager::instance().getPossibleEnemyStartBases())
    {
        const int d = distance(seenAt, base->Center());
        // A negative distance rules a base out, and if that happens to all of them the estimate is
        // -1.
        if (d >= 0 && (nearest < 0 || d < nearest))
            nearest = d;
    }
    if (nearest < 0)
        return -1;
    // Travel time is rounded to the nearest frame. A Dark Templar seen at frame 9000, 2460 pixels
    // from the nearest base at 4.92 pixels a frame, needed 500 frames, giving 8500.
    return seenFrame - static_cast<int>(nearest / speed + 0.5);
}

int enemyDarkTemplarFrame()
{
    const auto& model = OpponentModel::instance();
    // Dark Templar walk; a position with no ground path (0 or unknown) says nothing.
    return estimateDepartureFrame(model.firstDarkTemplarFrame, model.firstDarkTemplarPosition, 4.92,
                                  [](BWAPI::Position from, BWAPI::Position to) {
                                      const int d = groundDistance(from, to);
                                      return d > 0 ? d : -1;
                                  });
}

int enemyMutaliskFrame()
{
    const auto& model = OpponentModel::instance();
    // Mutalisks fly, so the straight distance serves and no ground path is needed.
    return estimateDepartureFrame(model.firstMutaliskFrame, model.firstMutaliskPosition, 6.67,
                                  [](BWAPI::Position from, BWAPI::Position to) { return from.getApproxDistance(to); });
}
} // namespace

void ResultStore::setPaths()
{
    setPaths(enemyName());
}

void ResultStore::setPaths(std::string_view opponentName)
{
    const std::filesystem::path data = "bwapi-data";
    const auto fileName = "Results_" + safeFileName(opponentName) + ".txt";
    aiPath = data / "AI" / fileName;
    readPath = data / "read" / fileName;
    writePath = data / "write" / fileName;
}

bool ResultStore::read(const std::filesystem::path& path)
{
    std::ifstream file(path);
    if (!file)
        return false;
    // Adds to the results already held, so reading the same file twice would duplicate its games.
    // An empty file still counts as read.
    read(file);
    return true;
}

void ResultStore::read(std::istream& input)
{
    std::string line;
    while (std::getline(input, line))
    {
        if (auto result = parseLine(line))
            results.push_back(std::move(*result));
    }
}

std::optional<Result> ResultStore::parseLine(std::string_view line)
{
    Result r;
    int win = 0;
    // The chain stops at the first field that fails, and its order is the file's field order.
    // Whatever follows the last number is not checked.
    const bool ok = readText(line, r.time) && readComma(line) && readInt(line, r.startLocationCount) &&
                    readComma(line) && readInt(line, r.selfClock) && readComma(line) &&
                    readInt(line, r.enemyClock) && readComma(line) && readText(line, r.map) && readComma(line) &&
                    readText(line, r.opening) && readComma(line) && readText(line, r.lateGame) &&
                    readComma(line) && readText(line, r.enemyOpening) && readComma(line) &&
                    readInt(line, r.frames) && readComma(line) && readInt(line, r.enemyDtFrame) &&
                    readComma(line) && readInt(line, r.enemyMutaFrame) && readComma(line) &&
                    readInt(line, r.enemyLurkerFrame) && readComma(line) && readInt(line, win);
    if (!ok)
        return std::nullopt;
    r.win = win != 0;
    return r;
}

std::string ResultStore::formatLine(const Result& r)
{
    auto number = [](int value) { return std::to_string(value); };
    // The closing line break lets write() join the lines without a separator.
    return safeText(r.time) + ',' + number(r.startLocationCount) + ',' + number(r.selfClock) + ',' +
           number(r.enemyClock) + ',' + safeText(r.map) + ',' + safeText(r.opening) + ',' + safeText(r.lateGame) +
           ',' + safeText(r.enemyOpening) + ',' + number(r.frames) + ',' + number(r.enemyDtFrame) + ',' +
           number(r.enemyMutaFrame) + ',' + number(r.enemyLurkerFrame) + ',' + (r.win ? "1" : "0") + '\n';
}

bool ResultStore::write() const
{
    std::string content;
    // Skips the first aiRecordCount results: with 12 results and a count of 10, only the last two
    // are written. The clamp keeps a negative or oversized count from indexing outside the list.
    const auto first = static_cast<std::size_t>(std::clamp<int>(aiRecordCount, 0, static_cast<int>(results.size())));
    for (auto i = first; i < results.size(); ++i)
        content += formatLine(results[i]);
    return writeFileAtomically(writePath, content);
}

std::string ResultStore::safeFileName(std::string_view opponentName)
{
    // The leading colons reach the free function; without them this member would call itself
    // without end.
    return ::safeFileName(opponentName);
}

void ResultStore::addResult(const std::string& opening, const std::string& lateGame,
                            const std::string& enemyOpening, bool win)
{
    const auto& game = *BWAPI::BroodwarPtr;
    const auto& baseState = BaseState::instance();
    const auto& opponentModel = OpponentModel::instance();
    Result r;
    r.time = utcNow();
    r.startLocationCount = static_cast<int>(baseState.naturals.size());
    r.selfClock = baseState.mainBase ? clockPosition(baseState.mainBase->Center()) : -1;
    r.enemyClock = enemyClock();
    r.map = game.mapFileName();
    r.opening = opening;
    r.lateGame = lateGame;
    r.enemyOpening = enemyOpening;
    r.frames = game.getFrameCount();
    r.enemyDtFrame = enemyDarkTemplarFrame();
    r.enemyMutaFrame = enemyMutaliskFrame();
    r.enemyLurkerFrame = opponentModel.lurkerFrame < 0 ? -1 : opponentModel.lurkerFrame;
    r.win = win;
    // The game is only in memory until write() runs.
    results.push_back(std::move(r));
}

std::string enemyName()
{
    const auto enemy = BWAPI::BroodwarPtr->enemy();
    // Having no enemy player and facing the computer give the same name, so those games share one
    // results file.
    if (!enemy)
        return "Computer";
    if (enemy->getType() == BWAPI::PlayerTypes::Computer)
        return "Computer";
    return enemy->getName();
}

int clockPosition(BWAPI::Position position)
{
    constexpr double kHalfHour = 0.2617993877991494; // pi / 12
    constexpr double kFullCircle = 6.283185307179586;
    constexpr double kHour = 0.5235987755982988; // pi / 6
    const double width = 32.0 * BWAPI::BroodwarPtr->mapWidth();
    const double height = 32.0 * BWAPI::BroodwarPtr->mapHeight();
    // Both axes are scaled to -1..1 around the map's centre, so an oblong map is read like a
    // square one. The vertical axis is flipped because map y grows downwards.
    const double u = 2.0 * position.x / width - 1.0;
    const double v = -(2.0 * position.y / height - 1.0);
    // Swapping the usual arguments measures the angle clockwise from the top. Taking off half an
    // hour centres each hour on its mark, so 3 o'clock covers 2:30 to 3:30.
    double angle = std::atan2(u, v) - kHalfHour;
    if (angle < 0)
        angle += kFullCircle;
    // The right edge's middle has angle 1.571, less 0.262 is 1.309, or 2.5 hours, which truncates
    // to 2 and gives 3. The top middle wraps round to 11.5 and gives 12.
    return 1 + static_cast<int>(angle / kHour);
}
