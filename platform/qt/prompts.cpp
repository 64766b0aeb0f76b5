// prompts.cpp — the user hook through which tests answer boxes and file dialogs,
// and the stack of prompts now open.
#include <algorithm>
#include <vector>

#include "platform/userhook.h"
#include "qt/view.h"

namespace kp {

namespace {
USER_HOOK Hook = nullptr;
void* Hook_ctx = nullptr;
int Depth = 0;
std::vector<ShownPrompt*> Shown;
}  // namespace

PromptScope::PromptScope() { ++Depth; }
PromptScope::~PromptScope() { --Depth; }

int ask_hook(const USER_PROMPT* p) { return Hook ? Hook(p, Hook_ctx) : USER_HOOK_SHOW; }

void prompt_shown(ShownPrompt* p) { Shown.push_back(p); }

void prompt_closed(ShownPrompt* p)
{
    Shown.erase(std::remove(Shown.begin(), Shown.end(), p), Shown.end());
}

ShownPrompt* innermost_prompt() { return Shown.empty() ? nullptr : Shown.back(); }

}  // namespace kp

using namespace kp;

void SetUserHook(USER_HOOK hook, void* ctx)
{
    Hook = hook;
    Hook_ctx = hook ? ctx : nullptr;
}

BOOL UserHookAnswer(int result, const char* path)
{
    if (Shown.empty())
        return FALSE;
    ShownPrompt* p = Shown.back();
    p->answer(result, path);
    return TRUE;
}

int UserPromptDepth() { return Depth; }
