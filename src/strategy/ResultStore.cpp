#include "strategy/ResultStore.h"

#include "combat/TacticsManager.h"
#include "core/AtomicFile.h"
#include "core/Configuration.h"
#include "core/FileText.h"
#include "core/Util.h"
#include "map/BaseState.h"
#include "map/terrain/Base.h"
#include "strategy/OpponentModel.h"

#include <algorithm>
#include <climits>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <random>

namespace
{
// Text fields longer than this do not fit the reader's buffers, so their line is dropped.
constexpr std::size_t kMaxTextField = 511;

// Reads one text field up to the next comma: at least one character, at most kMaxTextField.
bool readText(std::string_view& line, std::string& field)
{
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
    if (text.empty())
        return std::string(1, '-');
    std::string safe(text.substr(0, kMaxTextField));
    for (auto& c : safe)
    {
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
    if (seenFrame < 0)
        return -1;
    int nearest = -1;
    for (const auto base : TacticsManager::instance().getPossibleEnemyStartBases())
    {
        const int d = distance(seenAt, base->Center());
        if (d >= 0 && (nearest < 0 || d < nearest))
            nearest = d;
    }
    if (nearest < 0)
        return -1;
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

void ResultStore::reset()
{
    results.clear();
    aiRecordCount = 0;
}

void ResultStore::load()
{
    reset();
    setPaths();
    read(aiPath);
    aiRecordCount = static_cast<int>(results.size());
    if (!read(readPath))
        read(writePath);
}

bool ResultStore::read(const std::filesystem::path& path)
{
    // A folder, a device or a pipe at the path is no results file: reading one could block forever.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxReadBytes)
    {
        // Start one byte early so that a line beginning exactly at the cut is kept whole.
        file.seekg(static_cast<std::streamoff>(size - kMaxReadBytes - 1));
        file.ignore(static_cast<std::streamsize>(kMaxReadBytes), '\n');
    }
    read(file);
    return true;
}

void ResultStore::read(std::istream& input)
{
    std::string line;
    bool lineTooLong = false;
    std::size_t budget = kMaxReadBytes;
    char buffer[64 * 1024];
    auto endLine = [&] {
        if (!lineTooLong && !line.empty())
        {
            if (auto result = parseLine(line))
                results.push_back(std::move(*result));
        }
        line.clear();
        lineTooLong = false;
    };
    while (budget > 0 && input)
    {
        input.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, budget)));
        const auto count = static_cast<std::size_t>(input.gcount());
        if (count == 0)
            break;
        budget -= count;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (buffer[i] == '\n')
                endLine();
            else if (line.size() < kMaxLineBytes)
                line.push_back(buffer[i]);
            else
                lineTooLong = true;
        }
    }
    if (!line.empty())
        endLine();
}

std::optional<Result> ResultStore::parseLine(std::string_view line)
{
    Result r;
    int win = 0;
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
    return safeText(r.time) + ',' + number(r.startLocationCount) + ',' + number(r.selfClock) + ',' +
           number(r.enemyClock) + ',' + safeText(r.map) + ',' + safeText(r.opening) + ',' + safeText(r.lateGame) +
           ',' + safeText(r.enemyOpening) + ',' + number(r.frames) + ',' + number(r.enemyDtFrame) + ',' +
           number(r.enemyMutaFrame) + ',' + number(r.enemyLurkerFrame) + ',' + (r.win ? "1" : "0") + '\n';
}

bool ResultStore::write() const
{
    std::string content;
    const auto first = static_cast<std::size_t>(std::clamp<int>(aiRecordCount, 0, static_cast<int>(results.size())));
    for (auto i = first; i < results.size(); ++i)
        content += formatLine(results[i]);
    return writeFileAtomically(writePath, content);
}

std::string ResultStore::safeFileName(std::string_view opponentName)
{
    return distinctFileName(opponentName);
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
    results.push_back(std::move(r));
}

namespace
{
struct Tally
{
    int wins = 0;
    int losses = 0;
    int games() const { return wins + losses; }
};

std::map<std::string, Tally> tallyByOpening(const std::vector<Result>& results,
                                            const std::vector<std::string>& candidates)
{
    std::map<std::string, Tally> tallies;
    for (const auto& candidate : candidates)
        tallies[candidate];
    for (const auto& result : results)
    {
        const auto found = tallies.find(result.opening);
        if (found == tallies.end())
            continue;
        if (result.win)
            ++found->second.wins;
        else
            ++found->second.losses;
    }
    return tallies;
}

std::vector<std::string> neverPlayed(const std::vector<std::string>& candidates,
                                     const std::map<std::string, Tally>& tallies)
{
    std::vector<std::string> untried;
    for (const auto& candidate : candidates)
    {
        if (tallies.at(candidate).games() == 0)
            untried.push_back(candidate);
    }
    return untried;
}

// The prior of the win rate: a little above four in five, so that a rarely played opening keeps
// being tried. The constant is one step above 1.2 on purpose.
constexpr double kPriorWins = 1.2000000000000002;
constexpr double kPriorGames = 1.5;
constexpr std::size_t kRecentMatchingRecords = 100;

double weightedWinRate(const std::vector<bool>& newestFirst, double halfLife)
{
    double weights = 0.0;
    double wins = 0.0;
    for (std::size_t k = 0; k < newestFirst.size(); ++k)
    {
        const double weight = 1.0 / ((static_cast<double>(k) + 1.0) / halfLife + 1.0);
        weights += weight;
        if (newestFirst[k])
            wins += weight;
    }
    return (wins + kPriorWins) / (weights + kPriorGames);
}

// Every candidate whose score equals the best exactly, in the given order.
std::vector<std::string> bestScored(const std::vector<std::pair<std::string, double>>& scores)
{
    double best = -1.0;
    for (const auto& [name, score] : scores)
        best = std::max(best, score);
    std::vector<std::string> winners;
    for (const auto& [name, score] : scores)
    {
        if (score == best)
            winners.push_back(name);
    }
    return winners;
}
} // namespace

std::string ResultStore::chooseOpening(const std::vector<std::string>& candidates) const
{
    if (candidates.empty())
        return {};
    const auto& configuration = Configuration::instance();
    if (configuration.schnail || configuration.ucb1)
        return chooseByUcb1(candidates);
    return chooseByWinRate(candidates);
}

std::string ResultStore::chooseByWinRate(const std::vector<std::string>& candidates) const
{
    const auto tallies = tallyByOpening(results, candidates);
    const auto untried = neverPlayed(candidates, tallies);
    if (!untried.empty())
    {
        std::vector<std::string> undefeated;
        for (const auto& candidate : candidates)
        {
            if (tallies.at(candidate).wins > 0 && tallies.at(candidate).losses == 0)
                undefeated.push_back(candidate);
        }
        return pickRandom(undefeated.empty() ? untried : undefeated);
    }

    const bool tournament = Configuration::instance().tournament;
    std::map<std::string, std::vector<bool>> outcomes; // in name order, which breaks ties
    for (const auto& candidate : candidates)
        outcomes[candidate];
    std::size_t matching = 0;
    for (auto r = results.rbegin(); r != results.rend(); ++r)
    {
        if (!tournament && matching >= kRecentMatchingRecords)
            break;
        const auto found = outcomes.find(r->opening);
        if (found == outcomes.end())
            continue;
        found->second.push_back(r->win);
        ++matching;
    }
    const double halfLife = tournament ? 3.0 : 40.0;
    std::vector<std::pair<std::string, double>> scores;
    for (const auto& [name, newestFirst] : outcomes)
        scores.emplace_back(name, weightedWinRate(newestFirst, halfLife));
    return pickRandom(bestScored(scores));
}

std::string ResultStore::chooseByUcb1(const std::vector<std::string>& candidates) const
{
    const auto tallies = tallyByOpening(results, candidates);
    const auto untried = neverPlayed(candidates, tallies);
    if (!untried.empty())
        return pickRandom(untried);

    int total = 0;
    for (const auto& [name, tally] : tallies)
        total += tally.games();
    std::vector<std::pair<std::string, double>> scores;
    for (const auto& candidate : candidates)
    {
        const auto& tally = tallies.at(candidate);
        const double n = tally.games();
        scores.emplace_back(candidate, tally.wins / n + std::sqrt(2.0 * std::log(static_cast<double>(total)) / n));
    }
    return pickRandom(bestScored(scores));
}

int ResultStore::minOverRecent(const std::function<int(const Result&)>& selector, int defaultValue, int minCount,
                               int recentCount) const
{
    if (static_cast<long long>(results.size()) < minCount)
        return defaultValue;
    int smallest = INT_MAX;
    int visited = 0;
    for (auto r = results.rbegin(); r != results.rend() && visited < recentCount; ++r, ++visited)
        smallest = std::min(smallest, selector(*r));
    return smallest;
}

std::string pickRandom(const std::vector<std::string>& list)
{
    if (list.empty())
        return {};
    if (list.size() == 1)
        return list.front();
    std::uniform_int_distribution<std::size_t> index(0, list.size() - 1);
    return list[index(randomEngine())];
}

int darkTemplarFrameSelector(const Result& result)
{
    return result.enemyDtFrame < 0 ? INT_MAX : result.enemyDtFrame;
}

int lurkerFrameSelector(const Result& result)
{
    return result.enemyLurkerFrame < 0 ? INT_MAX : result.enemyLurkerFrame;
}

std::string enemyName()
{
    const auto enemy = BWAPI::BroodwarPtr->enemy();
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
    const double u = 2.0 * position.x / width - 1.0;
    const double v = -(2.0 * position.y / height - 1.0);
    double angle = std::atan2(u, v) - kHalfHour;
    if (angle < 0)
        angle += kFullCircle;
    return 1 + static_cast<int>(angle / kHour);
}
