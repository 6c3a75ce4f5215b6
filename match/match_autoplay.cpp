/*
 * Plays a match scene through to its result without input and can save pictures of chosen moments.
 * Run waits for the driver and its state, subscribes to the driver's and pawns' events, then
 * advances frames one by one. The handlers only set local flags or a wanted file name; the loop
 * turns that name into a screenshot request before its next frame. After the loop one more frame
 * runs and the driver's final state is copied into the result.
 */
#include "match/match_autoplay.hpp"

#include <algorithm>
#include <optional>

#include "engine/headless/headless_app.hpp"
#include "engine/ui/text.hpp"
#include "match/offline_match_controller.hpp"
#include "match/pawn_view.hpp"

namespace velmora::presentation {

namespace {

constexpr int kWalkCellsForPicture = 3;
constexpr int kStepsBeforeWalkPicture = 1;
constexpr int kFramesIntoStepForPicture = 3;

}  // namespace

MatchAutoplay::MatchAutoplay(engine::HeadlessApp& app, std::filesystem::path screenshotFolder)
    : app_(app), screenshotFolder_(std::move(screenshotFolder)) {}

AutoplayResult MatchAutoplay::Run(double maxMatchSeconds) {
    engine::Engine& engine = app_.GetEngine();
    AutoplayResult result;
    OfflineMatchController* driver = nullptr;
    app_.RunUntil([&] {
        driver = engine.FindComponent<OfflineMatchController>();
        return driver && driver->State();
    });
    // The wait can end without a driver or state, in which case the default result, with finished
    // false, is returned.
    if (!driver || !driver->State()) return result;

    const bool pictures = !screenshotFolder_.empty();
    if (pictures) std::filesystem::create_directories(screenshotFolder_);
    // Holds one name at a time: a later want before the next frame replaces the earlier one.
    std::optional<std::string> wanted;
    const auto want = [&](const char* name) {
        if (!pictures) return;
        wanted = name;
    };
    bool cardShot = false, walkShot = false, captureShot = false;
    int walkFramesLeft = -1;
    PawnView* walker = nullptr;
    int walkerSteps = 0;

    engine::EventSubscription<int> revealed(driver->CardRevealed, [&](int) {
        if (!cardShot) want("1-card-reveal.png"), cardShot = true;
    });
    engine::EventSubscription<const core::MoveOption&> moved(
        driver->MoveStarted, [&](const core::MoveOption& move) {
            // A walk qualifies only if the pawn starts on the track and covers at least three
            // cells: progress 5 to 8 does, 5 to 7 does not, and a move from a negative progress
            // never does.
            if (walkShot || move.FromProgress < 0 ||
                move.ToProgress - move.FromProgress < kWalkCellsForPicture) {
                return;
            }
            walker = driver->View(move.Color, move.PawnIndex);
            walkerSteps = 0;
        });
    std::vector<engine::EventSubscription<PawnView&>> steps;
    for (PawnView* view : driver->Views().pawns) {
        steps.emplace_back(view->Stepped, [&](PawnView& stepped) {
            // The count goes up only for the chosen walker, because the pointer test comes first
            // and short-circuits.
            if (&stepped != walker || ++walkerSteps != kStepsBeforeWalkPicture) return;
            // The countdown drops once per loop pass before the frame, so 3 goes to 2, 1, 0 and
            // the picture is taken on the third frame after the step.
            walkFramesLeft = kFramesIntoStepForPicture;
            walker = nullptr;
            walkShot = true;
        });
    }
    engine::EventSubscription<PawnView&> captured(driver->CaptureStarted, [&](PawnView&) {
        if (!captureShot) want("3-capture.png"), captureShot = true;
    });
    bool ended = false;
    engine::EventSubscription<core::PlayerColor> shown(driver->ResultShown, [&](core::PlayerColor) {
        ended = true;
        want("4-result.png");
    });

    const bool drawing = engine.DrawEnabled();
    engine.SetDrawEnabled(false);
    const double start = engine.GetTime().RealTime();
    while (!ended && engine.GetTime().RealTime() - start < maxMatchSeconds) {
        if (walkFramesLeft > 0 && --walkFramesLeft == 0) want("2-walk.png");
        if (wanted) {
            const std::filesystem::path file = screenshotFolder_ / *wanted;
            engine.RequestScreenshot(file);
            result.screenshots.push_back(file);
            wanted.reset();
        }
        double step = FrameSeconds;
        const core::MatchState& state = *driver->State();
        if (!driver->Busy() && driver->Setup().IsHumanSeat(state.TurnColor)) {
            // The larger value wins, so a deadline 12 seconds away is reached in one frame, while
            // one already passed still advances by a normal frame.
            step = std::max(step, driver->TurnDeadline() - engine.GetTime().RealTime());
        }
        app_.Frame(step);
        ++result.frames;
    }
    // One more frame draws the result panel for its picture.
    if (wanted) {
        const std::filesystem::path file = screenshotFolder_ / *wanted;
        engine.RequestScreenshot(file);
        result.screenshots.push_back(file);
    }
    // This closing frame runs even without a picture and is not counted in frames, though its time
    // is part of matchSeconds.
    app_.Frame(FrameSeconds);
    engine.SetDrawEnabled(drawing);

    const core::MatchState& state = *driver->State();
    // Read from the match state, not from ended, so a run stopped by the time limit reports
    // whatever the game had reached.
    result.finished = state.GameOver;
    result.winner = state.WinnerColor;
    result.turns = state.TurnNumber;
    if (driver->Views().resultText) result.resultText = driver->Views().resultText->GetText();
    result.matchSeconds = engine.GetTime().RealTime() - start;
    return result;
}

}  // namespace velmora::presentation
