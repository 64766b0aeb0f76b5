// dlgnode.cpp — the modeless dialog registry: newest first, doubly linked.
#include "app/dlgnode.h"

// Keeps caller-owned nodes in a list that chk_modeless walks from the head until one dialog takes
// the message.
dlg_node* ActList = nullptr;

void activate(dlg_node* node)
{
    node->prev = nullptr;
    node->next = ActList;
    if (ActList)
        ActList->prev = node;
    ActList = node;
}

void deactivate(dlg_node* node)
{
    // The node must be in the list: a null prev marks it as the head, and ActList becomes its
    // next.
    if (node->next)
        node->next->prev = node->prev;
    if (node->prev)
        node->prev->next = node->next;
    else
        ActList = node->next;
    node->next = nullptr;
    node->prev = nullptr;
}

int chk_modeless(LPMSG msg)
{
    for (dlg_node* n = ActList; n; n = n->next) {
        // IsDialogMessage has already processed a message it accepts, so the caller must not
        // dispatch it again.
        if (n->hwnd && IsDialogMessage(n->hwnd, msg))
            return 1;
    }
    return 0;
}
