// Contact events: which collider pairs touch after a step, compared with the
// step before, delivered to the behaviours on both sides.
#include <algorithm>
#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/detail/physics_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kTouchDistance = 0.01f;  // m: manifold points closer than this touch

using Impl = PhysicsWorld::Impl;

// Orders pairs by the first id, then the second: (1, 9) comes before (2, 3), and (2, 3) before (2,
// 5). The sort and the merge in collect_contacts() must use the same order, or the merge would
// miss matches.
bool pair_less(uint64_t a0, uint64_t b0, uint64_t a1, uint64_t b1) {
  return a0 != a1 ? a0 < a1 : b0 < b1;
}

// The behaviours that hear about one side of a contact: those on the
// collider's object, then those on its body's object. As players expect, a
// disabled behaviour still hears (it may want to wake on a hit); exits sent
// because a collider went away reach only live ones.
class Receivers {
 public:
  // The list is complete before the first callback runs, so components added or removed by a
  // callback cannot disturb the walk over them.
  Receivers(Collider& self, bool live_only) : live_only_(live_only) {
    GameObject& own = self.game_object();
    collect(own);
    // When the body sits on the collider's own object, a second pass would make each behaviour
    // hear twice.
    if (Rigidbody* rb = self.attached_rigidbody(); rb && &rb->game_object() != &own)
      collect(rb->game_object());
  }
  template <class F>
  void each(F&& f) {
    // Each handle is looked up just before its call, so a behaviour destroyed by an earlier
    // callback is skipped.
    for (size_t i = 0; i < count_; ++i)
      if (Behaviour* b = fixed_[i].get()) f(*b);
    for (auto& h : overflow_)
      if (Behaviour* b = h.get()) f(*b);
  }

 private:
  void collect(GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
      auto* b = component_cast<Behaviour>(c.get());
      if (!b) continue;
      // Live-only receivers must be active and enabled. Otherwise having awoken is enough, so a
      // disabled behaviour hears but one that was never set up does not.
      if (live_only_ ? !b->is_active_and_enabled() : !ComponentAccess::awoken(*b)) continue;
      // The first 16 receivers need no heap allocation, which counts because a list is built for
      // each side of each event.
      if (count_ < fixed_.size())
        fixed_[count_++] = Handle<Behaviour>(b);
      else
        overflow_.emplace_back(b);
    }
  }
  bool live_only_;
  std::array<Handle<Behaviour>, 16> fixed_;
  size_t count_ = 0;
  std::vector<Handle<Behaviour>> overflow_;
};

bool has_dynamic_body(Collider& c) {
  Rigidbody* rb = c.attached_rigidbody();
  // A body with every constraint frozen cannot be moved by a contact, so it counts like scenery
  // here.
  return rb && !rb->is_kinematic() && !has_all(rb->constraints(), RigidbodyConstraints::freeze_all);
}

}  // namespace

// ---------------------------------------------------------------- collection

void PhysicsWorld::collect_contacts() {
  Impl& m = *impl_;
  m.raw.clear();
  btCollisionDispatcher& dispatcher = m.bullet->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  // Numbers the contacts as they are found. std::sort does not keep equal elements in order, so
  // this breaks ties between contacts of one pair.
  uint64_t order = 0;
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    for (int j = 0; j < pm->getNumContacts(); ++j) {
      const btManifoldPoint& p = pm->getContactPoint(j);
      if (p.getDistance() > kTouchDistance) continue;
      Collider* c0 = resolve_collider(o0, p.m_index0);
      Collider* c1 = resolve_collider(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      Impl::RawContact r;
      r.order = order++;
      const uint64_t id0 = c0->state_->id, id1 = c1->state_->id;
      Vec3 normal = to_vec(p.m_normalWorldOnB);  // from body 1 towards body 0
      // The side with the smaller id becomes a, so a pair has the same key whichever way round
      // Bullet holds it. With ids 7 and 3, body 1 becomes a and the normal is flipped; the stored
      // normal thus points from b towards a.
      if (id0 < id1) {
        r.a = c0, r.b = c1, r.a_id = id0, r.b_id = id1;
      } else {
        r.a = c1, r.b = c0, r.a_id = id1, r.b_id = id0;
        normal = -normal;
      }
      r.normal = normal;
      // Bullet gives one point on each surface; halfway between them treats both sides alike.
      r.point = 0.5f * (to_vec(p.m_positionWorldOnA) + to_vec(p.m_positionWorldOnB));
      r.separation = p.getDistance();
      r.impulse = p.getAppliedImpulse();
      m.raw.push_back(r);
    }
  }
  // In place, no buffer: contact order must not depend on how Bullet stores its manifolds.
  std::sort(m.raw.begin(), m.raw.end(), [](const Impl::RawContact& x, const Impl::RawContact& y) {
    if (x.a_id != y.a_id || x.b_id != y.b_id) return pair_less(x.a_id, x.b_id, y.a_id, y.b_id);
    return x.order < y.order;
  });

  // Merge the touching pairs with those of the last step into events.
  m.points.clear();
  m.events.clear();
  m.next_pairs.clear();
  // Both lists are sorted by pair, so one pass with this cursor into the old one finds all
  // changes. With (1,2) and (1,5) before and (1,3) and (1,5) now, reaching (1,3) ends (1,2) and
  // enters (1,3); then (1,5) matches and stays.
  size_t old = 0;
  auto emit_exits_before = [&](uint64_t a_id, uint64_t b_id) {
    while (old < m.pairs.size() && pair_less(m.pairs[old].a_id, m.pairs[old].b_id, a_id, b_id)) {
      Impl::Event e;
      e.kind = Impl::EventKind::exit;
      e.pair = m.pairs[old++];
      m.events.push_back(e);
    }
  };
  for (size_t i = 0; i < m.raw.size();) {
    const Impl::RawContact& first = m.raw[i];
    size_t end = i;
    Impl::Event e;
    e.pair = {first.a_id, first.b_id, first.a, first.b, first.a->is_trigger() || first.b->is_trigger()};
    e.first_point = uint32_t(m.points.size());
    // Gathers all points of one pair into a single event, as a run in the shared points array. The
    // summed impulse acts on a, since the normals point towards it.
    for (; end < m.raw.size() && m.raw[end].a_id == first.a_id && m.raw[end].b_id == first.b_id;
         ++end) {
      const Impl::RawContact& r = m.raw[end];
      m.points.push_back(ContactPoint{r.point, r.normal, r.separation, r.a, r.b});
      e.impulse += r.normal * r.impulse;
    }
    e.point_count = uint32_t(end - i);
    i = end;
    emit_exits_before(e.pair.a_id, e.pair.b_id);
    // `had` means the pair was there last step; `known` also asks that it was of the same kind,
    // solid or trigger.
    const bool had = old < m.pairs.size() && m.pairs[old].a_id == e.pair.a_id &&
                     m.pairs[old].b_id == e.pair.b_id;
    const bool known = had && m.pairs[old].trigger == e.pair.trigger;
    // Scenery against scenery cannot touch; contacts without a moving body
    // (kinematic against kinematic or static) are no collision to anyone.
    const bool reportable = e.pair.trigger
                                ? (e.pair.a->attached_rigidbody() || e.pair.b->attached_rigidbody())
                                : (has_dynamic_body(*e.pair.a) || has_dynamic_body(*e.pair.b));
    if (had) {
      // Ended: the pair changed between solid and trigger, or stopped counting.
      if (!known || !reportable) {
        // The exit carries the old pair with its old trigger flag, so it reaches the callback that
        // matches the earlier enter. If the pair still counts, an enter of the new kind follows.
        Impl::Event x;
        x.kind = Impl::EventKind::exit;
        x.pair = m.pairs[old];
        m.events.push_back(x);
      }
      ++old;
    }
    // Left out of next_pairs too, so a pair nobody was told about sends no exit later.
    if (!reportable) continue;
    e.kind = known ? Impl::EventKind::stay : Impl::EventKind::enter;
    m.events.push_back(e);
    m.next_pairs.push_back(e.pair);
  }
  // The largest possible key comes after the remaining old pairs, so those not met again end here.
  emit_exits_before(~0ull, ~0ull);
  // The new pairs are in place before any callback runs, because end_contacts() may be called from
  // one and reads them. Swapping keeps both buffers for reuse.
  m.pairs.swap(m.next_pairs);
  // An index past the last event means that no delivery is under way.
  m.dispatch_index = m.events.size();
}

// ---------------------------------------------------------------- delivery

void PhysicsWorld::dispatch_contacts() {
  Impl& m = *impl_;
  if (m.unloading) {
    m.dispatch_index = m.events.size();
    return;
  }
  // Velocity of a body at a world point before the step: v + ω × r, with r from the centre of
  // mass. Spinning at (0, 2, 0) rad/s, a point at r = (1, 0, 0) moves at (0, 0, -2). Without a
  // registered body it is zero.
  auto point_velocity = [&](Collider* c, Vec3 p) -> Vec3 {
    Rigidbody* rb = c->attached_rigidbody();
    if (!rb || !rb->state_ || !rb->state_->registered) return Vec3{0.0f};
    const BodyState& s = *rb->state_;
    return s.pre_velocity + glm::cross(s.pre_angular_velocity, p - s.pre_center);
  };
  for (size_t i = 0; i < m.events.size(); ++i) {
    // Tells end_contacts() which event is being heard, should a callback disable or destroy a
    // collider.
    m.dispatch_index = i;
    // This is a copy, so a cancellation made during a callback shows only in m.events[i], which is
    // why it is read again between the two sides.
    const Impl::Event e = m.events[i];
    if (e.cancelled) continue;
    Collider* a = e.pair.a;
    Collider* b = e.pair.b;
    const bool exit = e.kind == Impl::EventKind::exit;
    if (e.pair.trigger) {
      auto call = [&](Collider& self, Collider& other) {
        Receivers(self, false).each([&](Behaviour& r) {
          switch (e.kind) {
            case Impl::EventKind::enter: r.on_trigger_enter(other); break;
            case Impl::EventKind::stay: r.on_trigger_stay(other); break;
            case Impl::EventKind::exit: r.on_trigger_exit(other); break;
          }
        });
      };
      call(*a, *b);
      if (m.events[i].cancelled) continue;  // one of them went away meanwhile
      call(*b, *a);
      continue;
    }
    // The view of side a. Stored normals and impulses already point towards a, so they are used
    // unchanged.
    Collision ca;
    ca.collider = b;
    ca.rigidbody = b->attached_rigidbody();
    ca.impulse = e.impulse;
    if (!exit && e.point_count > 0) {
      ca.contacts = std::span<const ContactPoint>(m.points.data() + e.first_point, e.point_count);
      const Vec3 p = ca.contacts[0].point;
      // The other side minus this one: if b approaches at (0, -3, 0) while a stands still, a hears
      // (0, -3, 0) and b hears (0, 3, 0).
      ca.relative_velocity = point_velocity(b, p) - point_velocity(a, p);
    }
    auto call = [&](Collider& self, const Collision& c) {
      Receivers(self, false).each([&](Behaviour& r) {
        switch (e.kind) {
          case Impl::EventKind::enter: r.on_collision_enter(c); break;
          case Impl::EventKind::stay: r.on_collision_stay(c); break;
          case Impl::EventKind::exit: r.on_collision_exit(c); break;
        }
      });
    };
    call(*a, ca);
    if (m.events[i].cancelled) continue;
    Collision cb;
    cb.collider = a;
    cb.rigidbody = a->attached_rigidbody();
    cb.impulse = -e.impulse;
    cb.relative_velocity = -ca.relative_velocity;
    if (!exit && e.point_count > 0) {
      // Side b needs its normals reversed and the colliders swapped. The span below points into
      // this reused buffer, so it is good only until the next event fills it.
      m.flipped.clear();
      for (const ContactPoint& p : ca.contacts)
        m.flipped.push_back(ContactPoint{p.point, -p.normal, p.separation, b, a});
      cb.contacts = std::span<const ContactPoint>(m.flipped.data(), m.flipped.size());
    }
    call(*b, cb);
  }
  m.dispatch_index = m.events.size();
}

// Ends everything a collider touches when it goes away, and may run in the middle of
// dispatch_contacts(). It needs the collider's state, for the id. The exits to send are first
// gathered from pending events and current pairs, then delivered once the shared lists are in
// order.
void PhysicsWorld::end_contacts(Collider& c) {
  Impl& m = *impl_;
  const uint64_t id = c.state_->id;
  auto involves = [id](const Impl::Pair& p) { return p.a_id == id || p.b_id == id; };
  // Of this step's events still to be delivered: an exit is delivered now, an
  // enter is dropped together with its pair (nobody heard it), a stay is
  // dropped and its pair ends below.
  std::vector<Impl::Pair> ended;
  std::vector<uint64_t> unheard;
  for (size_t i = m.dispatch_index; i < m.events.size(); ++i) {
    Impl::Event& e = m.events[i];
    if (e.cancelled || !involves(e.pair)) continue;
    e.cancelled = true;
    // Its pair is still in m.pairs if this is an enter or a stay, so those who heard it get their
    // exit below.
    if (i == m.dispatch_index) continue;  // being heard right now: its other side is skipped
    // A pair with a pending exit has already left m.pairs, or is there only as a pending enter of
    // the other kind, which `unheard` filters out. Either way its exit is sent once.
    if (e.kind == Impl::EventKind::exit) ended.push_back(e.pair);
    if (e.kind == Impl::EventKind::enter)
      unheard.push_back(e.pair.a_id == id ? e.pair.b_id : e.pair.a_id);
  }
  for (const Impl::Pair& p : m.pairs) {
    if (!involves(p)) continue;
    const uint64_t other = p.a_id == id ? p.b_id : p.a_id;
    if (std::find(unheard.begin(), unheard.end(), other) == unheard.end()) ended.push_back(p);
  }
  // Removed before any exit is delivered: a callback that disables the other collider comes back
  // into this method and must not find the same pair again.
  m.pairs.erase(std::remove_if(m.pairs.begin(), m.pairs.end(), involves), m.pairs.end());
  if (ended.empty()) return;
  // While a scene is unloading the pairs are still forgotten, but nobody is told.
  if (m.unloading) return;
  for (const Impl::Pair& p : ended) {
    // The other side may have gone too while earlier exits were delivered.
    Handle<Collider> self(&c), other(p.a_id == id ? p.b : p.a);
    auto alive = [&] { return self && other && other->state_ && other->state_->registered; };
    // Checked again before each side, since the first side's callbacks may destroy either
    // collider. The other side hears first, then the one going away.
    for (int side = 0; side < 2 && alive(); ++side) {
      Collider& me = side == 0 ? *other : c;
      Collider& them = side == 0 ? c : *other;
      Receivers receivers(me, true);
      if (p.trigger) {
        receivers.each([&](Behaviour& r) { r.on_trigger_exit(them); });
      } else {
        // Only the collider and body are filled in; contacts, impulse and relative velocity keep
        // their empty defaults.
        Collision col;
        col.collider = &them;
        col.rigidbody = them.attached_rigidbody();
        receivers.each([&](Behaviour& r) { r.on_collision_exit(col); });
      }
    }
  }
}

// A sleeping body does not notice by itself that its support has gone or changed, so whatever
// touches c is woken. It reads the current pairs, so it has to run before end_contacts() removes
// those of c.
void PhysicsWorld::wake_touching(const Collider& c) {
  const uint64_t id = c.state_->id;
  for (const Impl::Pair& p : impl_->pairs) {
    Collider* other = p.a_id == id ? p.b : p.b_id == id ? p.a : nullptr;
    if (!other) continue;
    if (Rigidbody* rb = other->attached_rigidbody()) rb->wake_up();
  }
}

// ---------------------------------------------------------------- debug lines

void PhysicsWorld::build_debug_lines() {
  // Draws the points of the last collect_contacts(), including those of pairs that were not
  // reported as events.
  debug_lines_.clear();
  const Color contact{1.0f, 0.9f, 0.1f, 1.0f};
  constexpr float kNormalLength = 0.25f;  // m
  for (const ContactPoint& p : impl_->points)
    debug_lines_.push_back({p.point, p.point + p.normal * kNormalLength, contact});
  for (WheelCollider* w : wheels_) {
    if (!w->state_ || !w->state_->body) continue;
    Vec3 centre;
    Quat rotation;
    w->get_world_pose(centre, rotation);
    const Vec3 up = w->transform().up();
    // The leg runs from the top of the suspension's travel down to the bottom of the wheel: with
    // 0.2 m of travel and a radius of 0.3 m it is 0.5 m long.
    const Vec3 mount = centre + up * w->travel_;
    const Color leg = w->grounded_ ? Color{0.2f, 1.0f, 0.3f, 1.0f} : Color{0.6f, 0.6f, 0.6f, 1.0f};
    debug_lines_.push_back({mount, centre - up * w->radius, leg});
    // The hit is read only for a wheel on the ground; one in the air shows just its grey leg.
    if (!w->grounded_) continue;
    const WheelHit& h = w->hit_;
    debug_lines_.push_back(
        {h.point, h.point + h.normal * kNormalLength, Color{0.1f, 0.8f, 1.0f, 1.0f}});
    debug_lines_.push_back(
        {h.point, h.point + h.forward_dir * kNormalLength, Color{1.0f, 0.3f, 0.2f, 1.0f}});
  }
}

}  // namespace engine
