#pragma once
#include <vector>

#include "platform/Component.h"

class TokenController;

// One square of the board, a child of the board container G_Cells. The tokens
// standing on it are its children, in the order they arrived.
class CellController : public tw::Component {
public:
    static CellController* Instance;  // the last cell that started; no rule depends on which

    int CellUniqueID = 0;  // identity compared by captures and safe tests
    int CellGameID = 0;    // set with the board; no rule reads it

    ~CellController() override;
    void Start() override;

    // The tokens on this cell, in list order.
    std::vector<TokenController*> Tokens() const;
    // The same without a list: how many there are, and the first `max` of them into `out`.
    size_t TokenCount() const { return CopyTokens(nullptr, 0); }
    size_t CopyTokens(TokenController** out, size_t max) const;
};
