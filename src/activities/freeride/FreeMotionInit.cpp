/*
 * Runs the free ride: it joins the room, makes the user's rider, the remote riders and the
 * computer riders, and gives each a rank entry. Awake connects and fills the name and picture
 * pools, start adds the first computer riders, and gameModelStart makes the user's rider and
 * starts three repeating jobs: sending the position, ranking, and removing riders that stand
 * still. Riders and entries live in separate containers and are tied together only by socket id.
 * Room events about existing riders go on to BroadMessage, while ranked_ keeps the entries in the
 * order of the last ranking.
 */
#include "activities/freeride/FreeMotionInit.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "activities/freeride/BroadMessage.h"
#include "activities/freeride/FreeMotionPlayerCtrl.h"
#include "activities/freeride/FreeMotionUICtrl.h"
#include "activities/freeride/FreeRideRiders.h"
#include "activities/freeride/PlayerRaceResult.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "bridge/webRequest.h"
#include "kits/overlay/MusicManager.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "kits/rooms/RoomPayloads.h"
#include "kits/workout/AvatarPicture.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PathFollower.h"

namespace {

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr int kNpcFirstWaypoint = 0;
constexpr int kNpcLastWaypoint = 199;
// Both ends can be drawn, as the call adds 1 to the upper one; the number becomes the computer
// rider's socket id as text.
constexpr int kNpcIdMin = 1500;
constexpr int kNpcIdMax = 79999;
// How many rank entries ahead a ranking pass asks memory for.
constexpr std::size_t kPrefetchAhead = 8;

// The user's rider is shown with icon type 1, remote and computer riders with 2. Without a minimap
// nothing happens.
void showOnMap(rs::SceneObject& rider, int iconType) {
  if (rs::Minimap* map = rs::Minimap::main()) map->show(rider, iconType);
}

void setNameTag(rs::SceneObject& rider, const std::string& name) {
  if (rs::SceneObject* label = rider.findChild("NickName/name"))
    if (auto* text = label->getComponent<rs::Text>()) text->text = name;
}

// The prefab a model kind takes: "0" the cyclist, "1" the second model, any other the third.
int prefabOf(const std::string& model) {
  if (model == "0") return 0;
  if (model == "1") return 1;
  return 2;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Throws rather than returning null, so the callers can fill the entry without testing it.
PlayerRaceResult& entryOf(rs::SceneObject& item) {
  auto* entry = item.getComponent<PlayerRaceResult>();
  if (!entry) throw std::runtime_error("the rank entry template has no PlayerRaceResult");
  return *entry;
}

void colourEntry(PlayerRaceResult& entry, const glm::vec4& background, const glm::vec4& texts) {
  if (rs::Image* back = entry.background.get()) back->color = background;
  if (rs::Text* t = entry.nickName.get()) t->color = texts;
  if (rs::Text* t = entry.userDistance.get()) t->color = texts;
}

void setText(const rs::ComponentRef<rs::Text>& widget, const std::string& text) {
  if (rs::Text* t = widget.get()) t->text = text;
}

// The rank entry's avatar in the small size; the widget turns white when the picture arrives.
void loadEntryAvatar(PlayerRaceResult& entry, const std::string& url) {
  // The picture arrives later, when the entry may be gone, so the callback holds a reference it
  // resolves on arrival instead of the entry itself. Its errors are caught inside, because the
  // method that asked for the picture has returned by then.
  rs::ComponentRef<rs::RawImage> target = entry.avator;
  AvatarPicture::fetchPicture(url + AvatarPicture::kSizeSuffix, [target](std::shared_ptr<const rs::Texture> picture) {
    try {
      rs::RawImage* image = target.get();
      if (!image || !picture) return;
      image->texture = std::move(picture);
      image->color = kWhite;
    } catch (const std::exception& e) {
      rs::Log::exception(std::string("创建排名头像失败: ") + e.what());
    }
  });
}

}  // namespace

const std::vector<rs::Operation<FreeMotionInit>>& FreeMotionInit::operations() {
  static const std::vector<rs::Operation<FreeMotionInit>> table = {
      {"gameModelStart", [](FreeMotionInit& d, const std::string&) { d.gameModelStart(); }},
      {"InstantiationRealPlayer",
       [](FreeMotionInit& d, const std::string& s) { d.InstantiationRealPlayer(nlohmann::json::parse(s)); }},
      {"beginCreateNpc",
       [](FreeMotionInit& d, const std::string& s) {
         // "3,50.5" makes three riders with starting distances up to 50.5; "3" alone gives all
         // three distance 0.
         const auto comma = s.find(',');
         d.beginCreateNpc(parseInt(s.substr(0, comma)), comma == std::string::npos ? 0.0f : parseFloat(s.substr(comma + 1)));
       }},
      {"sendMyPositon", [](FreeMotionInit& d, const std::string&) { d.sendMyPositon(); }},
      {"RankInfoUpdate", [](FreeMotionInit& d, const std::string&) { d.RankInfoUpdate(); }},
      {"ClearSpeedZeroPlayer", [](FreeMotionInit& d, const std::string&) { d.ClearSpeedZeroPlayer(); }},
  };
  return table;
}

FreeMotionInit::FreeMotionInit(SceneAssets assets)
    : PlayerPrefabs(std::move(assets.PlayerPrefabs)),
      Paths(std::move(assets.Paths)),
      Coats(std::move(assets.Coats)),
      RankItem(std::move(assets.RankItem)),
      RankContent(std::move(assets.RankContent)),
      RankPanelParent(std::move(assets.RankPanelParent)),
      realPlayerBox(std::move(assets.realPlayerBox)),
      beginCamera(std::move(assets.beginCamera)) {}

// Sets up what the later steps rely on: the room name is chosen before the socket is told to
// connect, and raceIsStart lets fixedUpdate work as soon as there is a rider. Any scene other than
// "bikeRoom" gets "boatRoom".
void FreeMotionInit::awake() {
  Instance.publish(this);
  RaceConfig::roomName = ConfigP::loadSceneName == "bikeRoom" ? "bikeRoom1" : "boatRoom";
  RaceSocketCtrl::instance().ConnectSocket();
  RaceConfig::raceIsStart = true;
  // Every visit starts from full pools.
  ConfigP pools;
  NpcName = std::move(pools.NetNPCNames);
  NpcAvatar = std::move(pools.NetNPCAvatar);
}

void FreeMotionInit::start() {
  if (MusicManager* music = MusicManager::Instance.get()) {
    music->setArrowActive(true);
    music->playBgMusic();
  }
  // The added 1 makes kNpcAtStartMax itself a possible count.
  beginCreateNpc(rs::Random::range(kNpcAtStartMin, kNpcAtStartMax + 1), kNpcStartDistance);
}

void FreeMotionInit::fixedUpdate() {
  rs::SceneObject* rider = Mycharacter.get();
  if (!rider || !RaceConfig::raceIsStart) return;
  // Keeps the heading and clears pitch and roll at every fixed step, so the rider stays upright:
  // (10, 90, 5) becomes (0, 90, 0).
  rider->setEulerAngles({0.0f, rider->eulerAngles().y, 0.0f});
}

// Acts only for RaceModel 0. Call it once per ride, since each call makes another rider and
// another rank entry. The rider comes before the repeating jobs because sendMyPositon does nothing
// without one.
void FreeMotionInit::gameModelStart() {
  if (RaceConfig::RaceModel != 0) return;
  AppToScene::tellBegin();
  InstantiationOfMySelf_0();
  if (FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get()) {
    hud->beginTimeing();
    hud->StartTime = obtainDateNow();
  }
  if (rs::SceneObject* panel = RankPanelParent.get()) panel->setActive(true);
  invokeRepeating("sendMyPositon", kFirstSend, kSendEvery);
  invokeRepeating("RankInfoUpdate", kFirstRank, kRankEvery);
  invokeRepeating("ClearSpeedZeroPlayer", kFirstSweep, kSweepEvery);
}

void FreeMotionInit::InstantiationOfMySelf_0() {
  // One draw decides both route and coat, and coatsIndex keeps it for the announcement, which may
  // go out much later.
  const int p = rs::Random::range(0, kPaths);
  RaceConfig::coatsIndex = p;
  // The model number is turned into text so that this rider and the remote ones, whose model
  // arrives as text, go through the same choice.
  const int prefab = prefabOf(std::to_string(RaceConfig::GameModel));
  rs::SceneObject& rider = PlayerPrefabs[static_cast<std::size_t>(prefab)].instantiate();
  Mycharacter = rider;
  FreeRideRiders::putOnCoat(rider, prefab, Coats, p);
  if (auto* follower = rider.getComponent<rs::PathFollower>()) follower->setRoute(Paths[static_cast<std::size_t>(p)], 0);
  if (auto* control = rider.getComponent<FreeMotionPlayerCtrl>()) {
    control->isPlayer = true;
    control->socketId = RaceConfig::socketId;
  }
  setNameTag(rider, ConfigP::nickName);
  if (rs::SceneObject* camera = rider.findChild("Camera")) {
    // The start camera is switched off only when the rider brings a camera of its own, so the
    // scene is not left without a view.
    camera->setActive(true);
    camera->tag = "MainCamera";
    // The rider's camera is the main view from now on.
    if (rs::SceneObject* overview = beginCamera.get()) overview->setActive(false);
  }
  showOnMap(rider, 1);
  InstantiationOfMyRankItem(RaceConfig::socketId, ConfigP::nickName, ConfigP::avatar, ConfigP::watchType, "0");
  // Other devices convert this rider's distances by the unit it announces, so it goes out once a reading told it.
  announcePending_ = true;
  if (unitKnown_) announceMyRider();
  loadBadge(rider, ConfigP::avatar);
}

// The rider and the unit can come in either order, and whichever is second sends the announcement:
// InstantiationOfMySelf_0 checks unitKnown_, this method checks announcePending_. Later calls find
// nothing pending and send nothing.
void FreeMotionInit::unitKnown() {
  unitKnown_ = true;
  if (announcePending_) announceMyRider();
}

void FreeMotionInit::announceMyRider() {
  announcePending_ = false;
  if (RaceSocketCtrl::Instance) RaceSocketCtrl::Instance->send(RoomPayloads::otherInRoomModel_0(RaceConfig::coatsIndex));
}

void FreeMotionInit::InstantiationOfMyRankItem(const std::string& socketId, const std::string& nickName,
                                               const std::string& avator, const std::string& watchType,
                                               const std::string& dis) {
  // Without a rank list the user still gets a rider, just no entry; makeOtherRankItem throws in
  // the same case.
  rs::SceneObject* content = RankContent.get();
  if (!content || !RankItem.valid()) return;
  PlayerRaceResult& entry = entryOf(RankItem.instantiate(content));
  ranked_.emplace_back(&entry);
  // Remembered so that sendPlayerTransformInfo can update this entry without searching the list.
  if (socketId == RaceConfig::socketId) myEntry_ = &entry;
  entry.socketId = socketId;
  entry.watchType = watchType;
  setText(entry.nickName, nickName);
  setText(entry.userDistance, dis);
  colourEntry(entry, kWhite, kBlack);
  // The new entry is already a child and counts itself: with three entries before it, childCount
  // is 4 and it takes row 3, the last.
  entry.placeAt(static_cast<int>(content->childCount()) - 1);
  loadEntryAvatar(entry, avator);
}

// Makes the entry of a remote or computer rider. With no list it throws, which InstantiationNPC
// catches and logs, while InstantiationRealPlayer lets it through to its caller. A computer rider
// brings a starting distance; a remote one is made with 0 and gets its distance from
// changePlayerPanelInfo. The first ranking pass moves the entry from the end to its place.
rs::SceneObject& FreeMotionInit::makeOtherRankItem(const std::string& socketId, const std::string& nickName,
                                                   const std::string& watchType, const std::string& avatarUrl,
                                                   bool npc, double distance) {
  rs::SceneObject* content = RankContent.get();
  if (!content || !RankItem.valid()) throw std::runtime_error("no rank list to add an entry to");
  rs::SceneObject& item = RankItem.instantiate(content);
  PlayerRaceResult& entry = entryOf(item);
  ranked_.emplace_back(&entry);
  entry.socketId = socketId;
  entry.watchType = watchType;
  entry.isNpc = npc;
  entry.distance = distance;
  setText(entry.nickName, nickName);
  setText(entry.userDistance, "00.00");
  colourEntry(entry, kBlack, kWhite);
  if (rs::RawImage* picture = entry.avator.get()) picture->color = kWhite;
  entry.placeAt(static_cast<int>(content->childCount()) - 1);
  loadEntryAvatar(entry, avatarUrl);
  return item;
}

std::size_t FreeMotionInit::roomRiderCount() {
  // The computer riders ride in the remote riders' box too.
  const rs::SceneObject* box = realPlayerBox.get();
  return box ? box->childCount() : 0;
}

// Makes a remote rider and its rank entry from a room message. Missing or bad fields throw to the
// caller, as nothing is caught here. The id is not compared with riders already present, so the
// caller has to ask for each rider once.
void FreeMotionInit::InstantiationRealPlayer(const nlohmann::json& data) {
  // Everything is read and checked before anything is made, so a bad object makes nothing.
  const std::string model = RoomFields::text(data, "gameModel");
  const int playerPath = RoomFields::integer(data, "playerPath");
  const int currentPoint = RoomFields::integer(data, "currentPoint");
  const std::string socketId = RoomFields::text(data, "socketId");
  const std::string nickName = RoomFields::text(data, "nickName");
  const std::string watchType = RoomFields::text(data, "watchType");
  const std::string avator = RoomFields::text(data, "avator");
  if (playerPath < 0 || playerPath >= kPaths) throw std::out_of_range("\"playerPath\" " + std::to_string(playerPath));
  const int prefab = prefabOf(model);
  // The third model's coats start five places further on in the list: path 2 takes coat 7 there
  // and coat 2 for the other models. The sum is checked against the list because the path check
  // alone does not cover the offset.
  const int coat = prefab == 2 ? playerPath + 5 : playerPath;
  if (coat >= static_cast<int>(Coats.size())) throw std::out_of_range("coat " + std::to_string(coat));
  rs::SceneObject* box = realPlayerBox.get();
  if (!box) throw std::runtime_error("no box for remote riders");

  rs::SceneObject& rider = PlayerPrefabs[static_cast<std::size_t>(prefab)].instantiate(box);
  FreeRideRiders::putOnCoat(rider, prefab, Coats, coat);
  showOnMap(rider, 2);
  if (auto* follower = rider.getComponent<rs::PathFollower>())
    follower->setRoute(Paths[static_cast<std::size_t>(playerPath)], currentPoint);
  if (auto* control = rider.getComponent<FreeMotionPlayerCtrl>()) control->socketId = socketId;
  setNameTag(rider, nickName);
  makeOtherRankItem(socketId, nickName, watchType, avator, false, 0.0);
  // Comes last, when coat, route, id, name and rank entry are all in place.
  rider.setActive(true);
}

// Here index is the number of riders to make; 0 or less makes none. Each rider draws its own
// distance between 0 and the limit, so a group with a limit above 0 is spread over the ranking
// from the start.
void FreeMotionInit::beginCreateNpc(int index, float distance) {
  for (int k = 0; k < index; ++k)
    InstantiationNPC(std::to_string(RaceConfig::GameModel), rs::Random::range(0.0f, distance));
}

// Makes one computer rider from a random pair of name and picture, on a random path and starting
// waypoint. It does nothing once a pool is empty, so the pools also cap how many can appear in one
// visit. Only model "1" gets the second prefab; every other model rides the first. A failure is
// logged here, so the loop in beginCreateNpc goes on with the next rider.
void FreeMotionInit::InstantiationNPC(const std::string& _model, double distance) {
  if (NpcAvatar.empty() || NpcName.empty()) return;
  const int k = rs::Random::range(0, static_cast<int>(NpcAvatar.size()));
  const int w = rs::Random::range(kNpcFirstWaypoint, kNpcLastWaypoint + 1);
  const std::string id = std::to_string(rs::Random::range(kNpcIdMin, kNpcIdMax + 1));
  const int c = rs::Random::range(0, kPaths);
  const std::size_t slot = static_cast<std::size_t>(k);
  rs::SceneObject* box = realPlayerBox.get();
  // Entry k of both pools belongs together; a name pool shorter than the pictures' has no name for it.
  if (!box || slot >= NpcName.size()) return;
  const std::string name = NpcName[slot];
  const int prefab = _model == "1" ? 1 : 0;
  rs::SceneObject& rider = PlayerPrefabs[static_cast<std::size_t>(prefab)].instantiate(box);
  try {
    FreeRideRiders::putOnCoat(rider, prefab, Coats, c);
    showOnMap(rider, 2);
    if (auto* follower = rider.getComponent<rs::PathFollower>()) follower->setRoute(Paths[static_cast<std::size_t>(c)], w);
    if (auto* control = rider.getComponent<FreeMotionPlayerCtrl>()) {
      control->socketId = id;
      control->isNpc = true;
    }
    setNameTag(rider, name);
    makeOtherRankItem(id, name, "0", NpcAvatar[slot], true, distance);
    rider.setActive(true);
    // The pair leaves the pools only after everything worked, so no name appears twice and a
    // failed try can use it again. Both lists must lose the same index: after removing entry 2 of
    // five, entries 3 and 4 become 2 and 3 in both.
    NpcAvatar.erase(NpcAvatar.begin() + k);
    NpcName.erase(NpcName.begin() + k);
  } catch (const std::exception& e) {
    rs::Log::exception(std::string("创建NPC失败: ") + e.what());
  }
}

void FreeMotionInit::loadBadge(rs::SceneObject& rider, const std::string& url) {
  // The rider may be gone when the picture arrives, so it is held by reference and looked up then.
  // The model is copied now, which ties the badge to the model the rider was made with.
  rs::ObjectRef riderRef(rider);
  const int model = RaceConfig::GameModel;
  AvatarPicture::fetchPicture(url, [riderRef, model](std::shared_ptr<const rs::Texture> picture) {
    try {
      rs::SceneObject* owner = riderRef.get();
      auto* control = owner ? owner->getComponent<FreeMotionPlayerCtrl>() : nullptr;
      rs::SceneObject* badge = control ? control->avator.get() : nullptr;
      if (!badge || !picture) return;
      float size = 0.0f;
      // This call also fills size, the side length of the square badge used below.
      badge->localPosition = FreeRideRiders::badgePlace(model, size).position;
      auto* image = badge->getComponent<rs::RawImage>();
      if (!image) throw std::runtime_error("the badge has no picture");
      // The whole picture, pivot at its lower-left corner.
      image->place({0, 0}, {0, 0}, {0, 0}, {0, 0}, {size, size});
      image->texture = std::move(picture);
    } catch (const std::exception& e) {
      rs::Log::exception(std::string("创建玩家头像失败: ") + e.what());
    }
  });
}

void FreeMotionInit::changeNetPlayerPosition(const nlohmann::json& data) {
  if (BroadMessage::Instance) BroadMessage::Instance->changeNetPlayerPosition(data);
}

void FreeMotionInit::changePlayerPanelInfo(const nlohmann::json& data) {
  if (BroadMessage::Instance) BroadMessage::Instance->changePlayerPanelInfo(data);
}

// Removes only the rider; the rank entry with the same id goes through destroyPlayer, so a rider
// who leaves needs both calls.
void FreeMotionInit::destroyRealPlayer(const std::string& socketId) {
  rs::SceneObject* box = realPlayerBox.get();
  if (!box) return;
  for (const auto& child : box->children()) {
    const auto* control = child->getComponent<FreeMotionPlayerCtrl>();
    if (control && control->socketId == socketId) child->destroy();
  }
}

void FreeMotionInit::destroyPlayer(const std::string& socketId) {
  if (BroadMessage::Instance) BroadMessage::Instance->destroyPlayer(socketId);
}

void FreeMotionInit::showRoomNotice(const std::string& text) {
  if (FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get()) hud->showBleTips(text);
}

void FreeMotionInit::sendMyPositon() {
  rs::SceneObject* rider = Mycharacter.get();
  if (!rider) return;
  const FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
  const rs::Text* speed = hud ? hud->playerSpeed.get() : nullptr;
  // The speed is sent as the text the HUD shows, so others get the same figure the user sees;
  // without a HUD it is empty.
  sendPlayerTransformInfo(*rider, speed ? speed->text : std::string());
}

void FreeMotionInit::sendPlayerTransformInfo(rs::SceneObject& g, const std::string& speed) {
  const auto* follower = g.getComponent<rs::PathFollower>();
  const FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
  const rs::Text* distance = hud ? hud->distance.get() : nullptr;
  // A rider without a path follower reports waypoint 0, and a missing HUD gives an empty distance.
  const RoomMessage message =
      RoomPayloads::sendPlayerTransform(follower ? follower->currentWaypoint() : 0, speed, distance ? distance->text : "");
  // The driver made the user's entry and knows it: in a room of thousands, asking every entry costs a frame.
  if (PlayerRaceResult* mine = myEntry_.get())
    mine->changeMeInfo(RaceConfig::socketId);
  else if (BroadMessage::Instance)
    BroadMessage::Instance->changeMePanelInfo(RaceConfig::socketId);
  if (RaceSocketCtrl::Instance) RaceSocketCtrl::Instance->send(message);
}

// Ranks the entries by distance, longest first, then puts rows and sibling order in line with the
// result. It first drops references to entries that no longer exist, then sorts plain pointers,
// and finally writes back only what changed. That keeps ranked_ in ranking order, which makes the
// next sort cheap.
void FreeMotionInit::RankInfoUpdate() {
  rs::SceneObject* content = RankContent.get();
  if (!content) return;
  // The entries in the order of the last pass (new ones at the end): between two passes few change places, so
  // sorting them again by insertion costs little more than a look at each.
  std::vector<PlayerRaceResult*> entries;
  entries.reserve(ranked_.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ranked_.size(); ++i) {
    // Thousands of entries lie wherever they were made: asking for those a few turns ahead overlaps their waits.
    if (i + kPrefetchAhead < ranked_.size()) {
      __builtin_prefetch(ranked_[i + kPrefetchAhead].address());
      __builtin_prefetch(ranked_[i + kPrefetchAhead].ownerAddress());
    }
    PlayerRaceResult* entry = ranked_[i].get();
    if (!entry) continue;
    entries.push_back(entry);
    // Closes gaps while keeping the order: from A, gone, C the third moves to place 1 and the list
    // shrinks to two. Afterwards ranked_[i] and entries[i] mean the same entry, which the
    // comparison with previous below depends on.
    if (kept != i) ranked_[kept] = std::move(ranked_[i]);
    ++kept;
  }
  ranked_.resize(kept);
  rankCount = static_cast<int>(entries.size());
  FreeMotionUICtrl* hud = FreeMotionUICtrl::Instance.get();
  // With one entry or none there is nothing to order, and the HUD shows "1/1" in both cases.
  if (rankCount < 2) {
    selfRank = 1;
    if (hud) setText(hud->racePlayerCount, "1/1");
    return;
  }
  const std::vector<PlayerRaceResult*> previous = entries;
  // Distances 120, 80, 95 become 120, 95, 80: 95 passes 80 and stops at 120. The strict comparison
  // leaves equal distances in their old order, so tied riders do not swap rows from pass to pass.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    PlayerRaceResult* moving = entries[i];
    std::size_t j = i;
    for (; j > 0 && entries[j - 1]->distance < moving->distance; --j) entries[j] = entries[j - 1];
    entries[j] = moving;
  }
  selfRank = 1;
  bool found = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Taking a new reference costs shares of two objects; most places keep their entry.
    if (previous[i] != entries[i]) ranked_[i] = entries[i];
    // Most passes leave most entries where they were.
    if (content->child(i) != &entries[i]->object()) entries[i]->object().setSiblingIndex(static_cast<int>(i));
    // Only the first entry with the user's id counts, so at most one row is pinned and selfRank is
    // set once.
    const bool self = !found && entries[i]->socketId == RaceConfig::socketId;
    // The user's own entry stays in sight below the first rows, whatever its place.
    if (self && i >= static_cast<std::size_t>(PlayerRaceResult::kRowsShown))
      entries[i]->pinBelow(static_cast<int>(i) + 1);
    else
      entries[i]->placeAt(static_cast<int>(i));
    if (self) {
      // Places count from 0 and ranks from 1: place 2 among 25 entries is shown as "3/25". If no
      // entry has the user's id, the rank stays 1.
      selfRank = static_cast<int>(i) + 1;
      found = true;
    }
  }
  if (hud) setText(hud->racePlayerCount, std::to_string(selfRank) + "/" + std::to_string(entries.size()));
}

// Removes riders whose speed is exactly 0. An id listed in playerSocketId_ also loses its rank
// entry and its place in that list; for any other id this method leaves the entry alone.
void FreeMotionInit::ClearSpeedZeroPlayer() {
  rs::SceneObject* box = realPlayerBox.get();
  if (!box) return;
  const auto children = box->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const auto* control = (*it)->getComponent<FreeMotionPlayerCtrl>();
    if (!control || control->userSpeed != 0.0f || (*it)->isDestroyed()) continue;
    // Copied before the rider is destroyed, because the id belongs to the rider's control and is
    // still needed below.
    const std::string socketId = control->socketId;
    (*it)->destroy();
    // Forgotten, so the rider's next broadcast makes it again where it is then.
    if (!contains(playerSocketId_, socketId)) continue;
    destroyPlayer(socketId);
    playerSocketId_.erase(std::find(playerSocketId_.begin(), playerSocketId_.end(), socketId));
  }
}

// Adds computer riders at fixed moments: two at 15 s, then three each at 5:54, 10:12, 15:20 and
// 15:31, fourteen in all if the pools last. The times are compared for equality, so the caller
// must pass every whole second exactly once: a skipped second loses its group and a repeated one
// doubles it. The limit 0 starts them all at distance 0.
void FreeMotionInit::npcSchedule(int elapsedSeconds) {
  if (elapsedSeconds == 15) beginCreateNpc(2, 0.0f);
  if (elapsedSeconds == 354 || elapsedSeconds == 612 || elapsedSeconds == 920 || elapsedSeconds == 931)
    beginCreateNpc(3, 0.0f);
}
