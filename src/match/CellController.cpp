/*
 * Finds the tokens on a cell by walking its object's children, passing over destroyed ones and
 * those without a TokenController.
 */
#include "match/CellController.h"

#include "match/TokenController.h"
#include "platform/GameObject.h"

CellController* CellController::Instance = nullptr;

CellController::~CellController() {
    if (Instance == this) Instance = nullptr;
}

void CellController::Start() { Instance = this; }

size_t CellController::CopyTokens(TokenController** out, size_t max) const {
    size_t n = 0;
    for (const auto& child : gameObject()->children())
        if (!child->destroyed())
            if (auto* t = child->Get<TokenController>()) {
                // Counting goes on past max, so the result can exceed the entries written; with
                // max 0, out may be null.
                if (n < max) out[n] = t;
                ++n;
            }
    return n;
}

std::vector<TokenController*> CellController::Tokens() const {
    std::vector<TokenController*> out;
    for (const auto& child : gameObject()->children())
        if (!child->destroyed())
            if (auto* t = child->Get<TokenController>()) out.push_back(t);
    return out;
}
