#include <algorithm>
#include <iterator>

#include "engine/physics/simulation.h"

namespace recess {

using namespace sim;

namespace {

// A pair inside a trigger stays inside until it is this far apart, so that an object resting
// on a trigger's edge does not enter it again and again.
constexpr float kTriggerStaySlack = 0.02f;
// The solver leaves a landed body a hair above the ground (+6e-8 m is typical), so a contact
// begins within a millimetre rather than at exactly zero.
constexpr float kContactBegin = 1e-3f;

}  // namespace

// A pair begins touching at (about) zero distance and stays touching while Bullet keeps
// contact points for it; resting contacts hover around zero and would otherwise begin over
// and over.
void PhysicsService::Impl::collect_contacts() {
    std::vector<PairKey> now;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        PhysEntity* a = owner_of(m->getBody0());
        PhysEntity* b = owner_of(m->getBody1());
        if (!a || !b) continue;
        PairKey key = key_of(a->id, b->id);
        bool deep = false;
        for (int k = 0; k < points && !deep; ++k)
            deep = m->getContactPoint(k).getDistance() <= kContactBegin;
        if (deep || std::binary_search(touching.begin(), touching.end(), key)) now.push_back(key);
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    began.clear();
    std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(),
                        std::back_inserter(began));
    touching = std::move(now);
}

void PhysicsService::Impl::collect_triggers() {
    inside_buffer.clear();
    for (auto& tp : entities) {
        for (auto& tr : tp->recs) {
            if (!tr->trigger) continue;
            for (auto& op : entities) {
                if (op == tp) continue;
                // Two still objects never enter each other.
                if (!tp->moving() && !op->moving()) continue;
                if (tp->owner.valid() && tp->owner == op->owner) continue;
                PairKey key = key_of(tp->id, op->id);
                bool was = std::binary_search(inside.begin(), inside.end(), key);
                float slack = was ? kTriggerStaySlack : 0;
                for (auto& r : op->recs) {
                    if (!tr->bounds.overlaps(r->bounds, slack)) continue;
                    if (shapes_overlap(tr->world, r->world, slack)) {
                        inside_buffer.push_back({key, tp->id});
                        break;
                    }
                }
            }
        }
    }
    std::stable_sort(inside_buffer.begin(), inside_buffer.end(),
                     [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
    std::vector<PairKey> now;
    entered.clear();
    for (size_t i = 0; i < inside_buffer.size(); ++i) {
        if (i > 0 && inside_buffer[i].key == inside_buffer[i - 1].key) continue;
        now.push_back(inside_buffer[i].key);
        if (!std::binary_search(inside.begin(), inside.end(), inside_buffer[i].key))
            entered.push_back(inside_buffer[i]);
    }
    inside = std::move(now);
}

// Handlers may move, disable or remove objects, so only ids are held while delivering.
void PhysicsService::Impl::deliver() {
    std::vector<PairKey> contacts = std::move(began);
    std::vector<TriggerPair> triggers = std::move(entered);
    began.clear();
    entered.clear();
    for (const PairKey& k : contacts) {
        Entity* a = world.get(k.a);
        Entity* b = world.get(k.b);
        if (a && b && !removal_pending(*a) && !removal_pending(*b)) world.deliver_contact(*a, *b);
    }
    for (const TriggerPair& t : triggers) {
        Entity* trig = world.get(t.trigger);
        Entity* other = world.get(t.trigger == t.key.a ? t.key.b : t.key.a);
        if (trig && other && !removal_pending(*trig) && !removal_pending(*other))
            world.deliver_trigger(*trig, *other);
    }
}

}  // namespace recess
