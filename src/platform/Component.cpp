/*
 * Forwards a component's delayed calls and routines to the engine's scheduler, with the component
 * itself as the key for cancelling. Each request also carries the component's life token, which
 * ends with the component.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace tw {

bool Component::looksHidden_ = false;

bool Component::IsActiveAndEnabled() const { return enabled && owner_ && owner_->activeInHierarchy(); }

void Component::Invoke(std::string_view name, double delaySeconds, std::function<void()> fn) {
    auto& e = Engine::Get();
    // The scheduler takes a due time, not a delay: 0.5 seconds asked for at time 10 falls due at
    // 10.5.
    e.scheduler.Invoke(this, Life(), name, e.clock.time + delaySeconds, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { Engine::Get().scheduler.Cancel(this, name); }
void Component::CancelInvoke() { Engine::Get().scheduler.CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const { return Engine::Get().scheduler.IsInvoking(this, name); }

void Component::StartCoroutine(Routine routine) {
    // A hidden object cannot start routines.
    if (!owner_ || !owner_->activeInHierarchy()) return;
    auto& e = Engine::Get();
    e.scheduler.StartRoutine(this, Life(), std::move(routine), e.clock.time, e.clock.unscaledTime, e.clock.frameCount);
}


void Component::StopAllCoroutines() {
    // Checked first so that stopping routines never calls Get() without an engine.
    if (Engine::Exists()) Engine::Get().scheduler.StopRoutines(this);
}

}  // namespace tw
