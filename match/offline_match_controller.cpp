/*
 * Runs a two-seat match on the device as a chain of coroutines: BeginTurn hands the turn over,
 * RollAndResolve draws and judges a card, and ApplyMoveFlow plays the move and begins the next
 * turn, until ShowResult ends the match. A human seat waits for RollCard or OnPawnClicked, with
 * Update acting in its place when time is up; a bot seat goes straight on. busy_ lets one flow run
 * at a time, so a flow releases it before it starts the next. pendingRoll_ holds the drawn card
 * between flows, and pendingMoves_ the choices offered to a person.
 */
#include "match/offline_match_controller.hpp"

#include <algorithm>

#include "base/secure_random.hpp"
#include "core/card_source.hpp"
#include "core/ludo_rules.hpp"
#include "core/turn_flow.hpp"
#include "engine/engine.hpp"
#include "engine/platform/system_ids.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/board_art.hpp"
#include "match/card_flip_animator.hpp"
#include "match/local_match_texts.hpp"
#include "match/pawn_view.hpp"
#include "match/player_seat_view.hpp"
#include "ui/scene_names.hpp"
#include "ui/scoped_busy.hpp"

namespace velmora::presentation {

using core::BotDifficulty;
using core::LudoRules;
using core::MoveOption;
using core::PlayerColor;
using core::TurnFlow;
using ui::ScopedBusy;

OfflineMatchController::OfflineMatchController(MatchSceneViews views, scenes::MatchLaunch launch)
    : views_(std::move(views)), launch_(launch), setup_(LocalMatchSetup::For(launch.Mode)) {}

std::string OfflineMatchController::Key(PlayerColor color, int index) {
    return PawnBoard::Key(core::ToInt(color), index);
}

PawnView* OfflineMatchController::View(PlayerColor color, int index) const {
    return board_.View(color, index);
}

void OfflineMatchController::Awake() {
    // Made before any turn can begin, since OnPawnStepped and ApplyMoveFlow use effects_ without
    // checking it.
    effects_.emplace(GetEngine(), views_);
    if (engine::Button* cardButton = views_.cardButton) {
        // Drops listeners attached earlier, so that one press does not trigger them as well as
        // RollCard.
        cardButton->RemoveAllListeners();
        buttonSubscriptions_.emplace_back(cardButton->OnClick(), [this] { RollCard(); });
    }
    if (engine::Button* backButton = views_.resultBackButton) {
        backButton->RemoveAllListeners();
        buttonSubscriptions_.emplace_back(backButton->OnClick(), [this] { ReturnToLobby(); });
    }
    if (engine::Button* rematchButton = views_.resultRematchButton) {
        buttonSubscriptions_.emplace_back(rematchButton->OnClick(), [this] { Rematch(); });
    }
    if (views_.resultPanel) views_.resultPanel->SetActive(false);
}

void OfflineMatchController::Start() {
    // Difficulty and rules come first because CreateInitialState reads both.
    difficulty_ = setup_.Difficulty(launch_.Difficulty);
    rules_ = core::RulesetConfig::Classic();
    if (setup_.Practice) rules_.TurnSeconds = LocalMatchSetup::PracticeTurnSeconds;
    if (!byteSource) {
        // The shared pointer keeps the generator alive for as long as the function that captures
        // it, copies included.
        auto secure = std::make_shared<engine::SecureByteSource>();
        byteSource = [secure] { return secure->NextByte(); };
    }
    state_ = CreateInitialState();
    // botSeed is read only here, so a repeatable run must set it before Start; byteSource is read
    // again at each draw.
    bot_.emplace(botSeed.value_or(static_cast<int>(engine::TickCountMilliseconds())));

    board_.Clear();
    for (PawnView* view : views_.pawns) {
        if (!view) continue;
        // Pawns of the colours out of play are hidden and never join board_, so they get no click
        // or step handlers.
        const bool shown = view->Color() == LocalMatchSetup::LocalColor ||
                           view->Color() == LocalMatchSetup::BotColor;
        view->GetNode().SetActive(shown);
        if (!shown) continue;
        board_.Add(
            *view, [this](PawnView& v) { OnPawnClicked(v); },
            [this](PawnView& v) { OnPawnStepped(v); });
        // Progress -1 is the yard, where every pawn starts.
        if (views_.boardRect) view->Snap(views_.boardRect->Rect(), -1);
        view->SetSelectable(false);
    }
    ConfigureSeats();
    BeginTurn(PlayerColor::Red);
}

// The click listeners and pawn handlers capture this, so they are let go together with the
// component.
void OfflineMatchController::OnDestroy() {
    board_.Clear();
    buttonSubscriptions_.clear();
    byteSource = nullptr;
}

core::MatchState OfflineMatchController::CreateInitialState() const {
    std::vector<core::PlayerState> players;
    for (PlayerColor color : {LocalMatchSetup::LocalColor, LocalMatchSetup::BotColor}) {
        const LocalSeat seat = SeatFor(setup_, color, difficulty_);
        core::PlayerState player;
        player.UserId = seat.UserId;
        player.Color = color;
        player.Team = seat.Team;
        player.Connected = true;
        players.push_back(player);
    }
    return TurnFlow::CreateMatch(setup_.Context + "-" + engine::NewUuidHex(), setup_.Mode(),
                                 std::move(players), rules_);
}

void OfflineMatchController::ConfigureSeats() {
    if (views_.boardView) {
        std::array<bool, core::kColorCount> inPlay{};
        inPlay[core::ToInt(LocalMatchSetup::LocalColor)] = true;
        // BotColor is simply the second seat: with two people on one device a person plays it,
        // which is why turns ask IsHumanSeat and not the colour.
        inPlay[core::ToInt(LocalMatchSetup::BotColor)] = true;
        views_.boardView->SetColorsInPlay(inPlay);
    }
    for (PlayerSeatView* seat : views_.seats) {
        if (!seat) continue;
        const PlayerColor color = core::ColorFromInt(seat->Color());
        if (color != LocalMatchSetup::LocalColor && color != LocalMatchSetup::BotColor) {
            seat->Bind(nullptr);
            continue;
        }
        const LocalSeat local = SeatFor(setup_, color, difficulty_);
        networking::PlayerSnapshot snapshot;
        snapshot.userId = local.UserId;
        snapshot.username = local.Username;
        snapshot.color = seat->Color();
        snapshot.team = local.Team;
        snapshot.connected = true;
        snapshot.botControlled = local.BotControlled;
        // The snapshot lives for this pass of the loop only, so the plate must take what it needs
        // before Bind returns.
        seat->Bind(&snapshot);
    }
}

void OfflineMatchController::ShowNoMove(bool shown) {
    if (views_.noMoveBadge) views_.noMoveBadge->SetActive(shown);
}

bool OfflineMatchController::MatchRunning() const {
    return setup_.Offline && state_ && !state_->GameOver;
}

bool OfflineMatchController::IsHumanTurn() const {
    return state_ && setup_.IsHumanSeat(state_->TurnColor);
}

void OfflineMatchController::SetStatus(engine::LocalText text) {
    if (views_.modeStatusText) views_.modeStatusText->SetText(std::move(text));
}

// A request to enable is granted only when no flow is running and the match is still on; a request
// to disable takes effect in any case.
void OfflineMatchController::SetCardInteractable(bool value) {
    if (views_.cardButton) views_.cardButton->SetInteractable(value && !busy_ && MatchRunning());
}

// Opens the turn in the state first, since the seat plates and IsHumanTurn read TurnColor from it.
// Callers must have released busy_: otherwise a person's card button would stay disabled and a
// bot's RollAndResolve would return without drawing.
void OfflineMatchController::BeginTurn(PlayerColor color) {
    if (!state_ || state_->GameOver) return;
    TurnFlow::BeginTurn(*state_, color);
    // One allowance covers both the draw and the choice of a pawn: the clock is not restarted when
    // the card is revealed.
    turnClock_.Start(GetEngine().GetTime().RealTime(), rules_.TurnSeconds);
    UpdateSeatTurns();
    // The lambda holds copies instead of this, so the text can be produced again without reading
    // the controller.
    SetStatus(engine::LocalText([setup = setup_, color, difficulty = difficulty_] {
        return TurnStatusText(setup, color, difficulty);
    }));
    if (setup_.IsHumanSeat(color)) {
        SetCardInteractable(true);
        return;
    }
    SetCardInteractable(false);
    StartTask(RollAndResolve(color, false));
}

void OfflineMatchController::UpdateSeatTurns() {
    for (PlayerSeatView* seat : views_.seats) {
        if (!seat || !seat->GetNode().ActiveSelf()) continue;
        seat->SetTurn(core::ColorFromInt(seat->Color()) == state_->TurnColor,
                      static_cast<float>(rules_.TurnSeconds));
    }
}

void OfflineMatchController::AdvanceTurn() {
    if (state_ && !state_->GameOver) BeginTurn(TurnFlow::NextTurnAfterPass(*state_));
}

void OfflineMatchController::ClearSelection() {
    pendingMoves_.clear();
    board_.ClearSelectable();
}

void OfflineMatchController::ClearPendingCard() {
    pendingRoll_ = 0;
    if (state_) TurnFlow::ClearPendingCard(*state_);
}

int OfflineMatchController::NextCardValue() {
    return core::CardSource::Draw(byteSource);
}

void OfflineMatchController::RollCard() {
    // A card still waiting to be played blocks a second draw, also in the short pause of
    // PlayAutomaticMove, when busy_ is already clear.
    if (!MatchRunning() || busy_ || !IsHumanTurn() || pendingRoll_ != 0) return;
    StartTask(RollAndResolve(state_->TurnColor, false));
}

// Draws one card and picks one of five ways on: forfeited draw, no legal move, bot's choice,
// person's choice, or a move played without asking. `automatic` is true when the human's time ran
// out, and then several legal moves no longer wait for a click.
engine::Task<> OfflineMatchController::RollAndResolve(PlayerColor color, bool automatic) {
    if (busy_) co_return;
    ScopedBusy busy(busy_);
    ClearSelection();
    SetCardInteractable(false);
    const bool botSeat = setup_.IsBotSeat(color);
    if (botSeat) {
        co_await engine::WaitRealSeconds(BotPauseSeconds);
        // A dialog opened during the bot's pause holds back the draw; the same check before Choose
        // holds back the move.
        co_await WaitWhilePaused();
    }

    // The badge of an earlier draw stays up across the change of turn and goes only here, just
    // before the next card.
    ShowNoMove(false);
    const int roll = NextCardValue();
    pendingRoll_ = roll;
    // Recorded before the flip, so the state already knows the card while it is still turning
    // over.
    TurnFlow::RecordDraw(*state_, roll);
    co_await RevealCard(roll);
    CardRevealed.Raise(roll);

    const core::DrawOutcome outcome = TurnFlow::ResolveDraw(*state_, rules_, color, roll);
    if (outcome.Forfeited) {
        pendingRoll_ = 0;
        SetStatus(engine::Localized(kThreeSixesKey));
        co_await engine::WaitRealSeconds(ThreeSixesPauseSeconds);
        busy.Release();
        AdvanceTurn();
        co_return;
    }
    if (outcome.LegalMoves.empty()) {
        // The card is spent, but busy_ stays set through the pause, so a click cannot draw again
        // before the turn passes.
        pendingRoll_ = 0;
        ShowNoMove(true);
        co_await engine::WaitRealSeconds(NoMovePauseSeconds);
        busy.Release();
        AdvanceTurn();
        co_return;
    }
    if (botSeat) {
        co_await WaitWhilePaused();
        const auto move = bot_->Choose(*state_, rules_, color, roll, difficulty_);
        // ApplyMoveFlow returns at once while busy_ is set, so the flag has to go first.
        busy.Release();
        if (move) {
            StartTask(ApplyMoveFlow(*move, roll));
        } else {
            AdvanceTurn();
        }
        co_return;
    }
    // With two or more moves the flow ends here and the turn waits: OnPawnClicked continues it, or
    // Update when the time is up. For example, a card that two pawns can use lights up both, while
    // a card with one legal move is played without a click.
    if (outcome.LegalMoves.size() >= 2 && !automatic) {
        pendingMoves_ = outcome.LegalMoves;
        for (const MoveOption& move : pendingMoves_) {
            if (PawnView* view = View(move.Color, move.PawnIndex)) view->SetSelectable(true);
        }
        busy.Release();
        SetStatus(engine::Localized(kChoosePawnKey));
        co_return;
    }
    // The list is not empty here. One move is taken as it is; several mean the time ran out, and
    // the bot picks at Normal level whatever the match's difficulty. The dereference relies on
    // Choose finding a move whenever there is a legal one.
    const MoveOption chosen =
        outcome.LegalMoves.size() == 1
            ? outcome.LegalMoves.front()
            : *bot_->Choose(*state_, rules_, color, roll, BotDifficulty::Normal);
    busy.Release();
    StartTask(PlayAutomaticMove(chosen, roll));
}

engine::Task<> OfflineMatchController::RevealCard(int roll) {
    CardFlipAnimator* cardAnimator = views_.cardAnimator;
    if (!cardAnimator) co_return;
    // The flag is shared because the animator's callback and this coroutine may each outlive the
    // other.
    auto revealed = std::make_shared<bool>(false);
    cardAnimator->Play(roll, [revealed] { *revealed = true; });
    // Built before the co_await: g++ 12 destroys a capturing lambda temporary of a
    // co_await expression twice.
    auto reveal = engine::WaitUntil([revealed] { return *revealed; });
    co_await reveal;
}

// The pause runs with busy_ clear but pendingRoll_ still set, which keeps both RollCard and the
// timeout in Update from acting in the meantime.
engine::Task<> OfflineMatchController::PlayAutomaticMove(MoveOption move, int roll) {
    co_await engine::WaitRealSeconds(AutomaticMovePauseSeconds);
    StartTask(ApplyMoveFlow(move, roll));
}

void OfflineMatchController::OnPawnClicked(PawnView& view) {
    if (!setup_.Offline || busy_ || !state_ || !IsHumanTurn()) return;
    if (view.Color() != state_->TurnColor) return;
    for (const MoveOption& move : pendingMoves_) {
        if (move.PawnIndex == view.PawnIndex() && move.Color == view.Color()) {
            // Return right after starting the flow: it clears pendingMoves_, the very list this
            // loop walks.
            if (pendingRoll_ > 0) StartTask(ApplyMoveFlow(move, pendingRoll_));
            return;
        }
    }
}

void OfflineMatchController::OnPawnStepped(PawnView&) {
    effects_->PlayStep();
}

// Changes the state first and lets the views catch up, then passes the turn on or shows the
// result. The move is taken by value because callers may pass an element of pendingMoves_, which
// ClearSelection empties.
engine::Task<> OfflineMatchController::ApplyMoveFlow(MoveOption move, int roll) {
    if (busy_) co_return;
    ScopedBusy busy(busy_);
    ClearSelection();
    SetCardInteractable(false);
    const core::MoveResolution resolution = LudoRules::ApplyMove(*state_, rules_, move, roll);

    MoveStarted.Raise(move);
    // Without a view or board rectangle the step animation is skipped, yet the match goes on,
    // since the state has already moved.
    if (PawnView* view = View(move.Color, move.PawnIndex); view && views_.boardRect) {
        co_await view->AnimateTo(views_.boardRect->Rect(), move.ToProgress);
    }
    if (move.Captures) {
        if (PawnView* captured = View(move.CapturedColor, move.CapturedPawnIndex)) {
            CaptureStarted.Raise(*captured);
            co_await effects_->PlayCapture(*captured, CaptureMotion::PulseInPlace);
        }
    }
    // Must come before BeginTurn: a leftover roll would make RollCard refuse the next draw.
    ClearPendingCard();
    busy.Release();
    if (resolution.MatchEnded) {
        ShowResult(resolution.Winner);
    } else {
        BeginTurn(TurnFlow::NextTurnAfterMove(*state_, resolution));
    }
}

double OfflineMatchController::TurnDeadline() const {
    return turnClock_.Deadline(GetEngine().GetTime().RealTime());
}

// The dialogs are not owned and are read every frame, so each registered node must live as long as
// this controller.
bool OfflineMatchController::TimersPaused() const {
    return std::any_of(pausingDialogs_.begin(), pausingDialogs_.end(),
                       [](const engine::Node* dialog) { return dialog->ActiveInHierarchy(); });
}

engine::Task<> OfflineMatchController::WaitWhilePaused() {
    if (!TimersPaused()) co_return;
    // Built before the co_await: g++ 12 destroys a capturing lambda temporary of a
    // co_await expression twice.
    auto resumed = engine::WaitUntil([this] { return !TimersPaused(); });
    co_await resumed;
}

// Called every frame, so Pause and Resume are repeated while nothing changes and must not add up.
void OfflineMatchController::FollowPausingDialogs() {
    const double now = GetEngine().GetTime().RealTime();
    if (TimersPaused()) {
        turnClock_.Pause(now);
    } else {
        turnClock_.Resume(now);
    }
}

void OfflineMatchController::Update() {
    // Comes before the early return, so the clock also stops for a dialog opened while a card or
    // pawn is moving.
    FollowPausingDialogs();
    if (!MatchRunning() || busy_ || !IsHumanTurn()) return;
    const double remaining = turnClock_.Remaining(GetEngine().GetTime().RealTime());
    for (PlayerSeatView* seat : views_.seats) {
        if (seat && seat->GetNode().ActiveSelf() &&
            core::ColorFromInt(seat->Color()) == state_->TurnColor) {
            seat->SetTimer(static_cast<float>(remaining));
        }
    }
    // On timeout there are three cases: with choices on offer the bot picks one, with no card
    // drawn one is drawn automatically, and with a card but no choices nothing is done, because
    // PlayAutomaticMove already has the move in hand.
    if (remaining > 0) return;
    if (!pendingMoves_.empty() && pendingRoll_ >= 1) {
        const auto move =
            bot_->Choose(*state_, rules_, state_->TurnColor, pendingRoll_, BotDifficulty::Normal);
        if (move) {
            StartTask(ApplyMoveFlow(*move, pendingRoll_));
        } else {
            AdvanceTurn();
        }
        return;
    }
    if (pendingRoll_ == 0) StartTask(RollAndResolve(state_->TurnColor, true));
}

void OfflineMatchController::ShowResult(PlayerColor winner) {
    SetCardInteractable(false);
    // No turn is running any more: no plate keeps its glow or a countdown.
    for (PlayerSeatView* seat : views_.seats) {
        if (seat) seat->SetTurn(false, 0);
    }
    const ResultTexts texts = ResultTextsFor(setup_, winner);
    SetStatus(engine::LocalText(
        [setup = setup_, winner] { return ResultTextsFor(setup, winner).Status; }));
    if (views_.resultText) {
        views_.resultText->SetText(engine::LocalText(
            [setup = setup_, winner] { return ResultTextsFor(setup, winner).Panel; }));
    }
    if (views_.resultPanel) views_.resultPanel->SetActive(true);
    // Raised last, when the panel is already up for whoever watches.
    ResultShown.Raise(winner);
}

void OfflineMatchController::Rematch() {
    // Stored before loading, because the new match scene reads the launch to decide which driver
    // to make.
    launch_.Store(GetEngine().GetStore());
    GetEngine().Spawn(GetEngine().LoadSceneAsync(scenes::kMatchSceneName));
}

void OfflineMatchController::ReturnToLobby() {
    // Replaces the local launch, so that it is not still stored when a match scene is next opened.
    scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().Spawn(GetEngine().LoadSceneAsync(scenes::kLobbySceneName));
}

}  // namespace velmora::presentation
