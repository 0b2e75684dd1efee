/*
 * Drives a race from gathering riders to the result panel. start() asks for the room's users and
 * sets two repeating calls going, a ready poll and a start timeout; each member that comes back
 * becomes a rider with a lane and a standings row. Whether the countdown or the timeout gets there
 * first, the start goes through showPlayerCamera(), which sets canBeginGame and so opens the gate
 * for equipment records and the standings. fixedUpdate() then reorders the rows and watches for
 * the finish. riderList_ and rowList_ are the shared state: callbacks that can change them work on
 * copies, and components leave them through forget().
 */
#include "activities/race/pkInit.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "activities/race/endRankItem.h"
#include "activities/race/pkBikeManCtrl.h"
#include "activities/race/pkRankItem.h"
#include "activities/race/pkUI.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/EquipmentRecord.h"
#include "kits/overlay/MusicManager.h"
#include "kits/overlay/ResistanceRule.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "kits/scenekit/MeshRenderer.h"
#include "kits/workout/AvatarPicture.h"
#include "kits/workout/RecordRules.h"
#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

// This text names the entry in operations() as well as the repeating call and its cancellation.
// Sharing the constant keeps them in step; a differing spelling would leave the poll running or
// never started.
constexpr const char* kReadyRequests = "obtainRoomUsersPKInfo";
constexpr const char* kStartTimeout = "InvokeStartTime";
constexpr const char* kBodyPath = "Character/Cyclist_Mesh/Cyclist_body";
// Riders start one waypoint into their lane, clear of the finish trigger.
constexpr int kStartWaypoint = 1;

// Like the two helpers below, it skips a reference with nothing behind it, so callers need no null
// check of their own.
void setActive(const rs::ObjectRef& object, bool active) {
  if (rs::SceneObject* o = object.get()) o->setActive(active);
}

void setText(const rs::ComponentRef<rs::Text>& text, const std::string& value) {
  if (rs::Text* t = text.get()) t->text = value;
}

void paint(const rs::ComponentRef<rs::Text>& text, const glm::vec4& colour) {
  if (rs::Text* t = text.get()) t->color = colour;
}

// Runs `fan` for one receiver; a failure is logged and the fan-out goes on.
template <class Fan>
void guarded(const char* what, Fan&& fan) {
  // Without this, one receiver that throws would keep the riders or rows after it from getting the
  // message.
  try {
    fan();
  } catch (const std::exception& e) {
    rs::Log::exception(std::string("通知骑手失败 \"") + what + "\": " + e.what());
  }
}

}  // namespace

const std::vector<rs::Operation<pkInit>>& pkInit::operations() {
  static const std::vector<rs::Operation<pkInit>> table = {
      {"obtainDataByApp", [](pkInit& r, const std::string& data) { r.obtainDataByApp(data); }},
      {"showMe", [](pkInit& r, const std::string& id) { r.showMe(id); }},
      {"obtainRoomUsers", [](pkInit& r, const std::string&) { r.obtainRoomUsers(); }},
      {kReadyRequests, [](pkInit& r, const std::string&) { r.obtainRoomUsersPKInfo(); }},
      {"tellOtherIsReady", [](pkInit& r, const std::string&) { r.tellOtherIsReady(); }},
      {"tellOtheGameBegin", [](pkInit& r, const std::string&) { r.tellOtheGameBegin(); }},
      {kStartTimeout, [](pkInit& r, const std::string&) { r.InvokeStartTime(); }},
      {"showPlayerCamera", [](pkInit& r, const std::string&) { r.showPlayerCamera(); }},
      {"playCutDownAndBeginGame", [](pkInit& r, const std::string&) { r.playCutDownAndBeginGame(); }},
      {"destroyWhoLeave", [](pkInit& r, const std::string& id) { r.destroyWhoLeave(id); }},
      {"showEndPanel", [](pkInit& r, const std::string&) { r.showEndPanel(); }},
  };
  return table;
}

pkInit::pkInit(SceneParts parts)
    : beginCamera(std::move(parts.beginCamera)),
      PlayerBox(std::move(parts.PlayerBox)),
      PlayerRankBox(std::move(parts.PlayerRankBox)),
      PlayerRankPrefab(std::move(parts.PlayerRankPrefab)),
      PlayerPrefab(std::move(parts.PlayerPrefab)),
      Paths(std::move(parts.Paths)),
      cutDown(std::move(parts.cutDown)),
      Coats(std::move(parts.Coats)),
      endRankBox(std::move(parts.endRankBox)),
      endRankPanel(std::move(parts.endRankPanel)),
      endRankItem(std::move(parts.endRankItem)),
      UIElements(std::move(parts.UIElements)) {}

void pkInit::awake() { Instance.publish(this); }

void pkInit::start() {
  obtainRoomUsers();
  // The poll repeats because a rider may become ready at any time. It ends when the owner's check
  // passes or the race starts.
  invokeRepeating(kReadyRequests, 1.0, 1.0);
  // Runs beside the poll, one call a second from the first second on, so the eleventh call comes
  // about 11 s after the scene starts.
  invokeRepeating(kStartTimeout, 1.0, 1.0);
}

void pkInit::fixedUpdate() {
  // Rows keep their creation order until the start. checkEnd() runs regardless and returns at once
  // while nobody has arrived.
  if (canBeginGame) standingsPass();
  checkEnd();
}

// --- Riders --------------------------------------------------------------------------------------------------

// One room member as the race reads it; a member without its fields fails here, before anything is made.
struct pkInit::Member {
  std::string socketId;
  bool isNpc = false;
  std::string nickName;
  std::string accountId;
  std::string avatar;

  static Member from(const nlohmann::json& data) {
    Member m;
    m.socketId = RoomFields::text(data, "socketId");
    m.isNpc = RoomFields::flag(data, "isNpc");
    m.nickName = RoomFields::text(data, "nickName");
    m.accountId = RoomFields::text(data, "accountId");
    m.avatar = RoomFields::text(data, "avatar");
    return m;
  }
};

void pkInit::InstantiationPlayer(const nlohmann::json& data) {
  std::string socketId;
  try {
    // Reading the member first means missing fields throw before any object exists. socketId is
    // declared outside the try so that the log can name the rider; it is still empty if the read
    // itself failed.
    const Member member = Member::from(data);
    socketId = member.socketId;
    if (!mayMake(member)) return;
    // Zero-based index of this rider, used for its lane and coat. The row shows n + 1, so the
    // first rider gets lane 0 and rank 1.
    const int n = isCreatePlayers;
    pkBikeManCtrl* rider = makeRider(member);
    if (!rider) return;
    placeOnLane(*rider, n);
    const bool mine = member.socketId == ConfigP::socketId;
    if (rs::Minimap* map = rs::Minimap::main()) map->show(rider->object(), mine ? 1 : 2);
    // Needs no null check: makeRider() returns a rider only after linking it to an existing row.
    pkRankItem* row = rider->rankRow.get();
    if (mine) {
      // Known at once (its first frame says so again), so a start in the same frame finds the user's view.
      mySelfObject = rs::ComponentRef<pkBikeManCtrl>(rider);
      paint(row->nickName, kUserRowColour);
      // Sent only once the user's own rider and row exist, so the others are not told of a rider
      // this device could not make.
      tellOtherIsReady();
    }
    if (member.isNpc) {
      // NPCs count as ready from the outset and stay out of RealPersionId, so they can never
      // become houseOwner.
      rider->isReady = true;
    } else {
      RealPersionId.push_back(member.socketId);
      // "0" stands for no owner. The first real member made takes the role, which makes it depend
      // on the order in which members arrive.
      if (houseOwner == "0") houseOwner = member.socketId;
    }
    AvatarPicture::load(row->avatar.get(), member.avatar);
    isCreatePlayers = n + 1;
    row->showRank(n + 1);
  } catch (const std::exception& e) {
    rs::Log::exception("pkInit: rider " + socketId + " not made: " + e.what());
  }
}

bool pkInit::mayMake(const Member& member) {
  // The repeat check comes before the limit, so asking for the users again in a full race logs
  // repeats rather than a room that is too large.
  if (hasRider(member.socketId)) {
    rs::Log::warning("pkInit: rider " + member.socketId + " is already in the race; the repeat is ignored");
    return false;
  }
  // Compares riders made, not riders present: destroyWhoLeave() does not lower the number, so a
  // leaver frees no place and its lane index is not handed out again.
  if (isCreatePlayers >= kMaxRiders) {
    if (!limitWarned_) rs::Log::warning("pkInit: the room lists more than 64 riders; the rest is not made");
    limitWarned_ = true;
    return false;
  }
  // An empty Paths has to be refused here, because placeOnLane() takes a remainder by its size.
  if (!PlayerBox || !PlayerRankBox || !PlayerPrefab.valid() || !PlayerRankPrefab.valid() || Paths.empty()) {
    rs::Log::error("pkInit: the race scene has no rider box, templates or lanes");
    return false;
  }
  return true;
}

// The rider under PlayerBox and its standings row under PlayerRankBox, both in the driver's lists.
pkBikeManCtrl* pkInit::makeRider(const Member& member) {
  rs::SceneObject& riderObject = PlayerPrefab.instantiate(PlayerBox.get());
  rs::SceneObject& rowObject = PlayerRankPrefab.instantiate(PlayerRankBox.get());
  pkBikeManCtrl* rider = riderObject.getComponent<pkBikeManCtrl>();
  pkRankItem* row = rowObject.getComponent<pkRankItem>();
  if (!rider || !row) {
    rs::Log::error("pkInit: the rider or row template lacks its component");
    return nullptr;
  }
  rider->socketId = member.socketId;
  rider->isNpc = member.isNpc;
  setText(rider->nickName, member.nickName);
  rider->accountId = member.accountId;
  rider->avatar = member.avatar;
  // standingsPass() follows this link to copy the rider's crossing count into its row.
  rider->rankRow = rs::ComponentRef<pkRankItem>(row);
  row->socketId = member.socketId;
  setText(row->nickName, member.nickName);
  // The lists hold plain pointers and own nothing. An entry stays until forget() takes it out.
  riderList_.push_back(rider);
  rowList_.push_back(row);
  return rider;
}

// Lane and coat `n`, from waypoint 1, standing still; a room larger than the scene's lanes shares them (logged
// once).
void pkInit::placeOnLane(pkBikeManCtrl& rider, int n) {
  const auto index = static_cast<std::size_t>(n);
  if (index >= Paths.size() && !laneWarned_) {
    rs::Log::warning("pkInit: more riders than lanes; lanes are shared");
    laneWarned_ = true;
  }
  if (auto* follower = rider.object().getComponent<rs::PathFollower>()) {
    follower->enabled = true;
    // The remainder wraps the index: with 8 lanes, rider 8, the ninth, shares lane 0.
    follower->setRoute(Paths[index % Paths.size()], kStartWaypoint);
    follower->setSpeed(0.0f);
  }
  // Coats are optional, unlike lanes, so a scene without them leaves the body's texture as it is.
  if (Coats.empty()) return;
  rs::SceneObject* body = rider.object().findChild(kBodyPath);
  auto* renderer = body ? body->getComponent<MeshRenderer>() : nullptr;
  if (renderer && renderer->material()) renderer->material()->mainTexture = Coats[index % Coats.size()];
}

bool pkInit::hasRider(const std::string& socketId) const {
  // Riders already leaving do not count, so a member who returns under the same socketId can be
  // made again before the old rider is gone.
  for (const pkBikeManCtrl* rider : riderList_)
    if (!rider->removed() && rider->socketId == socketId) return true;
  return false;
}

void pkInit::liveRiders(std::vector<pkBikeManCtrl*>& out) const {
  // Gives callers a copy to walk. Destroying a rider can lead to forget(), which erases from
  // riderList_ and would invalidate a loop running over it.
  out.clear();
  for (pkBikeManCtrl* rider : riderList_)
    if (!rider->removed()) out.push_back(rider);
}

// Matches by address; a rider that is not in the list changes nothing.
void pkInit::forget(const pkBikeManCtrl& rider) { std::erase(riderList_, &rider); }

void pkInit::forget(const pkRankItem& row) { std::erase(rowList_, &row); }

// --- Ready check and start -------------------------------------------------------------------------------------

void pkInit::obtainRoomUsers() { RaceSocketCtrl::instance().send(RoomPayloads::roomUsers()); }

void pkInit::obtainRoomUsersPKInfo() {
  // Each request starts a fresh tally, so ready answers from the previous round do not add to this
  // one.
  isReadyPlayers = 0;
  RaceSocketCtrl::instance().send(RoomPayloads::obtainPKRoomPlayersInfo());
}

void pkInit::tellOtherIsReady() { RaceSocketCtrl::instance().send(RoomPayloads::imReady()); }

void pkInit::tellOtheGameBegin() {
  // Set before sending, so ready answers still arriving are turned away and "PKBegin" is not sent
  // twice by the check.
  sentPKBegin_ = true;
  RaceSocketCtrl::instance().send(RoomPayloads::PKBegin());
}

void pkInit::obtainPlayerReadyState(const nlohmann::json& data, int playerCount) {
  // Answers to requests still on their way when the check passed (or the race started) send no second "PKBegin".
  if (sentPKBegin_ || canBeginGame) return;
  // One rider who is not ready restarts the tally. With three riders, ready, not ready, ready runs
  // 1, 0, 1 and falls short of 3, while three ready answers in a row run 1, 2, 3 and pass.
  isReadyPlayers = RoomFields::flag(data, "isReady") ? isReadyPlayers + 1 : 0;
  // Every device keeps the tally, but only the owner's acts on it, so the room gets one begin
  // message rather than one per rider.
  if (isReadyPlayers != playerCount || houseOwner != ConfigP::socketId) return;
  tellOtheGameBegin();
  // The start timeout stays: should "gameBegin" never come back, the owner starts with everyone else.
  cancelInvoke(kReadyRequests);
}

void pkInit::playCutDownAndBeginGame() {
  // The two flags cover different moments: countingDown_ the wait before the start, and
  // canBeginGame a start that came from the timeout with no countdown at all.
  if (canBeginGame || countingDown_) return;
  countingDown_ = true;
  startRoutine(countdown());
}

rs::Routine pkInit::countdown() {
  setActive(cutDown, true);
  co_await rs::waitSeconds(kCountdownSeconds);
  setActive(cutDown, false);
  // If the timeout started the race during the wait, this call finds canBeginGame set and does
  // nothing.
  showPlayerCamera();
}

void pkInit::InvokeStartTime() {
  ++roomStartTimg;
  // The first ten calls only count; the eleventh starts the race, even if "gameBegin" never
  // arrived or riders are not ready.
  if (roomStartTimg < kStartTimeoutCalls) return;
  cancelInvoke(kReadyRequests);
  cancelInvoke(kStartTimeout);
  showPlayerCamera();
}

void pkInit::showPlayerCamera() {
  // Both the countdown and the timeout end up here. The first one through starts the race, and the
  // later one must not restart the music or reset StartTime.
  if (canBeginGame) return;
  canBeginGame = true;
  cancelInvoke(kReadyRequests);
  cancelInvoke(kStartTimeout);
  // Needed when the timeout starts the race while the countdown is still on screen.
  setActive(cutDown, false);
  AppToScene::tellBegin();
  pkUI* hud = pkUI::Instance.get();
  if (hud) hud->beginTimeing();
  if (MusicManager* music = MusicManager::Instance.get()) {
    music->setArrowActive(true);
    music->playBgMusic();
  }
  if (hud) hud->StartTime = rs::WallClock().now();
  pkBikeManCtrl* mine = mySelfObject.get();
  rs::SceneObject* camera = mine ? mine->object().findChild("Camera") : nullptr;
  // A user without a rider, or a rider without a "Camera" child, keeps the opening view:
  // beginCamera is destroyed only after the rider's camera is active, so the scene is not left
  // without a view.
  if (!camera) return;
  camera->tag = "MainCamera";
  camera->setActive(true);
  if (rs::SceneObject* overview = beginCamera.get()) overview->destroy();
}

// --- Live record ----------------------------------------------------------------------------------------------

void pkInit::obtainDataByApp(const std::string& data) {
  // Records that arrive before the start are dropped, so pedalling during the ready check moves
  // nothing.
  if (!canBeginGame) return;
  const EquipmentRecord record(data);
  try {
    applyRecord(record);
  } catch (const std::exception& e) {
    rs::Log::exception(std::string("处理骑行数据失败: ") + e.what());
  }
}

// The steps run in their order, each reading its fields; a short record is applied up to the first field it lacks.
void pkInit::applyRecord(const EquipmentRecord& record) {
  // Throws unless field `index` exists. A record of 5 fields passes need(0) and need(3), shows
  // cadence and calories, then stops at need(6); the rider's speed stays as it was and nothing is
  // sent.
  const auto need = [&record](std::size_t index) {
    if (record.hasFields(index + 1)) return;
    throw std::out_of_range("a record of " + std::to_string(record.size()) + " fields has no field " +
                            std::to_string(index));
  };
  need(0);
  // A speed that is no number ends the handling before anything is shown.
  const float v = record.speed();
  pkUI* hud = pkUI::Instance.get();
  const RecordTargets targets = hud ? hud->readingTargets() : RecordTargets{};
  // Asking for field 3 also covers field 1 below. Both are checked before either text changes.
  need(3);
  if (rs::Text* cadence = targets.cadence.get()) cadence->text = record.field(3);
  if (rs::Text* calorie = targets.calorie.get()) calorie->text = record.field(1);
  need(6);
  if (targets.session) targets.session->Turns = record.field(6);
  need(8);
  // Field 9 is required only when field 8 is something other than "0", so a record that ends at
  // field 8 is accepted when that field is "0".
  if (record.field(8) != "0") need(9);
  ResistanceRule::apply(record);
  RecordRules::heartRate(record, targets);
  RecordRules::units(record, targets);
  RecordRules::workoutTime(record, targets);
  RecordRules::speedDistance(record, targets);
  pkBikeManCtrl* mine = mySelfObject.get();
  // A rider who has finished is no longer driven by the records, though the readings above still
  // update.
  if (mine && !mine->isCompleteGame) changePlayerSpeed(v * Config::coefficientOfSpeed);
  // Sends field 0 as received, not the scaled speed, and does so even if the user has finished or
  // has no rider here.
  RaceSocketCtrl::instance().send(RoomPayloads::npcSpeed(ConfigP::socketId, ConfigP::accountId, record.field(0), false));
}

void pkInit::changePlayerSpeed(float speed) {
  if (pkBikeManCtrl* mine = mySelfObject.get()) mine->setSpeed(speed, speed);
}

// --- Relayed speeds, leavers, peeks ------------------------------------------------------------------------------

void pkInit::changeNpcSpeed(const nlohmann::json& data) {
  std::vector<pkBikeManCtrl*> riders;
  liveRiders(riders);
  // The message goes to each live rider without looking at whom it concerns; that is left to
  // changeMySpeed().
  for (pkBikeManCtrl* rider : riders) guarded("changeNpcSpeed", [&] { rider->changeMySpeed(data); });
}

void pkInit::showRoomNotice(const std::string& text) {
  if (pkUI* hud = pkUI::Instance.get()) hud->showBleTips(text);
}

void pkInit::destroyWhoLeave(const std::string& socketId) {
  const auto it = std::find(RealPersionId.begin(), RealPersionId.end(), socketId);
  // Kept as a flag because the erase below invalidates the iterator. It also limits the owner
  // change and the closing of the socket to real riders, so a leaving NPC triggers neither.
  const bool wasReal = it != RealPersionId.end();
  if (wasReal) RealPersionId.erase(it);
  // The role passes to the longest listed real rider left. If A owns the room and B and C remain,
  // B takes over, and if B is this user, its ready check may now send "PKBegin".
  if (wasReal && houseOwner == socketId) houseOwner = RealPersionId.empty() ? "0" : RealPersionId.front();
  // The user is the last real rider: the room has nothing more to say, and the race goes on here.
  if (wasReal && RealPersionId.size() == 1 && RealPersionId.front() == ConfigP::socketId)
    RaceSocketCtrl::instance().socketIO.close();
  std::vector<pkBikeManCtrl*> riders;
  liveRiders(riders);
  for (pkBikeManCtrl* rider : riders) guarded("playerLeaveRoom", [&] { rider->destroyMyself(socketId); });
  // A copy, for the same reason as in liveRiders(): a row that goes can take itself out of
  // rowList_ during the loop.
  const std::vector<pkRankItem*> rows = rowList_;
  for (pkRankItem* row : rows) guarded("playerLeaveRoom", [&] { row->destroyMyself(socketId); });
}

void pkInit::showMe(const std::string& id) {
  std::vector<pkBikeManCtrl*> riders;
  liveRiders(riders);
  for (pkBikeManCtrl* rider : riders) guarded("showMe", [&] { rider->showMeTreeSecond(id); });
}

// --- Standings and the end -------------------------------------------------------------------------------------

// One pass per physics step: ranks by position, counts copied from the riders, then one bubble step, so a rider
// that passes a checkpoint rises one place per step.
void pkInit::standingsPass() {
  // Rows on their way out go first, so those left are numbered without gaps.
  std::erase_if(rowList_, [](const pkRankItem* row) { return row->removed(); });
  std::vector<pkRankItem*>& rows = rowList_;
  // Ranks are written before the swaps below, so a row that moves in this step shows its new
  // number in the next one.
  for (std::size_t p = 0; p < rows.size(); ++p) rows[p]->showRank(static_cast<int>(p) + 1);
  for (pkBikeManCtrl* rider : riderList_) {
    if (rider->removed()) continue;
    if (pkRankItem* row = rider->rankRow.get()) row->rankCrossed = rider->crossRankPanle;
  }
  bool moved = false;
  for (std::size_t p = 1; p < rows.size(); ++p) {
    // Equal counts stay put, so of two riders with the same count the one already ahead keeps its
    // place. Counts 1, 2, 3 become 2, 3, 1 after one pass and 3, 2, 1 after the next.
    if (rows[p - 1]->rankCrossed >= rows[p]->rankCrossed) continue;
    std::swap(rows[p - 1], rows[p]);
    moved = true;
  }
  if (!moved) return;
  // Sending each row to the end in list order leaves the siblings in exactly that order. Steps
  // without a swap skip this.
  for (pkRankItem* row : rows) row->object().setAsLastSibling();
}

// The result panel shows once every rider still in the race has crossed the line. Riders who left after finishing
// keep their finish record, and the panel neither waits for them nor shows before the riders still racing finish.
void pkInit::checkEnd() {
  if (pkComplete || arrivedPeopleInfo.empty()) return;
  bool anyone = false;
  for (const pkBikeManCtrl* rider : riderList_) {
    if (rider->removed()) continue;
    if (!rider->isCompleteGame) return;
    anyone = true;
  }
  // If everyone has left, no rider is unfinished either; without this check an empty race would
  // bring up the panel.
  if (!anyone) return;
  // Set before the panel is built and never cleared here, so later physics steps do not build it
  // again and arrive() knows to add late rows itself.
  pkComplete = true;
  showEndPanel();
}

void pkInit::arrive(pkArrivedInfo info) {
  arrivedPeopleInfo.push_back(std::move(info));
  // Before the panel shows, the record is only stored and showEndPanel() makes its row. Afterwards
  // only the new entry gets one, which keeps earlier rows from being doubled.
  if (pkComplete) addResultRow(arrivedPeopleInfo.size() - 1);
}

void pkInit::showEndPanel() {
  setActive(endRankPanel, true);
  setActive(UIElements, false);
  MusicManager::hideResistancePanels();
  if (MusicManager* music = MusicManager::Instance.get()) {
    music->setArrowActive(false);
    music->stopPlayMusic();
  }
  for (std::size_t i = 0; i < arrivedPeopleInfo.size(); ++i) addResultRow(i);
}

void pkInit::addResultRow(std::size_t i) {
  rs::SceneObject* box = endRankBox.get();
  if (!box || !endRankItem.valid()) return;
  const pkArrivedInfo& info = arrivedPeopleInfo[i];
  rs::SceneObject& copy = endRankItem.instantiate(box);
  // The word class is required: inside pkInit the name endRankItem means the template member,
  // which hides the type of the same name.
  auto* row = copy.getComponent<class endRankItem>();
  if (!row) return;
  row->socketId = info.socketId;
  setText(row->nickName, info.nickName);
  int seconds = 0;
  try {
    // Text that does not start with a number, or one too large for an int, throws. The row is
    // still made and shows "00:00".
    seconds = std::stoi(info.spendTime);
  } catch (const std::exception&) {
    rs::Log::warning("pkInit: finish time \"" + info.spendTime + "\" is no number");
  }
  setText(row->spendTime, formatSecond(seconds));
  setText(row->index, std::to_string(i + 1));
  if (rs::Image* background = row->background.get()) {
    // Rows are stacked downwards by hand from their index: the third entry, i = 2, sits at -190.
    background->rect.anchoredPosition.y = -kResultRowHeight * static_cast<float>(i);
    if (i % 2 == 1) background->color = kOddResultRow;
  }
  if (info.socketId == ConfigP::socketId) {
    paint(row->nickName, kUserResultColour);
    paint(row->spendTime, kUserResultColour);
    paint(row->index, kUserResultColour);
  }
  AvatarPicture::load(row->avatar.get(), info.avatar);
}

std::string pkInit::formatSecond(int seconds) {
  // Pads to two digits without cutting longer values: 65 seconds give "01" and "05", while 121
  // minutes stay "121".
  const auto two = [](int value) { return value < 10 ? "0" + std::to_string(value) : std::to_string(value); };
  return two(seconds / 60) + ":" + two(seconds % 60);
}
