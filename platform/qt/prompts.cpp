// prompts.cpp — the user hook through which tests answer boxes and file dialogs.
#include "platform/userhook.h"
#include "qt/view.h"

namespace {
USER_HOOK Hook = nullptr;
void* Hook_ctx = nullptr;
}  // namespace

void SetUserHook(USER_HOOK hook, void* ctx)
{
    Hook = hook;
    Hook_ctx = hook ? ctx : nullptr;
}

BOOL UserHookAnswer(int, const char*) { return FALSE; }
int UserPromptDepth() { return 0; }
