// dlgnode_test.cpp — the list of open modeless dialogs.
#include <gtest/gtest.h>

#include <vector>

#include "app/dlgnode.h"
#include "program.h"

namespace {

// Works on the global list head ActList with nodes that belong to the fixture. The head is reset
// before and after each test, because it would otherwise point at nodes that no longer exist.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ActList = nullptr;
        // Opened a, b, c: the newest is first.
        for (dlg_node* n : {&a, &b, &c})
            activate(n);
    }
    void TearDown() override { ActList = nullptr; }

    // The list walked forwards, checked against the same walk backwards.
    static std::vector<dlg_node*> walk()
    {
        // The limit of 10 ends the walk if a wrong link has made the list circular; no test here
        // has more than three nodes.
        std::vector<dlg_node*> fwd;
        dlg_node* last = nullptr;
        for (dlg_node* n = ActList; n && fwd.size() < 10; n = n->next) {
            EXPECT_EQ(last, n->prev) << "broken back link";
            fwd.push_back(n);
            last = n;
        }
        return fwd;
    }

    dlg_node a{}, b{}, c{};
};

TEST_F(Registry, NewestFirstWithLinksBothWays)
{
    EXPECT_EQ((std::vector<dlg_node*>{&c, &b, &a}), walk());
    EXPECT_EQ(nullptr, c.prev);
    EXPECT_EQ(nullptr, a.next);
}

TEST_F(Registry, RemovingFirstMiddleOrLastKeepsTheOthersInOrder)
{
    struct Case {
        const char* what;
        dlg_node* (*pick)(dlg_node*, dlg_node*, dlg_node*);
        // Indexes into nodes[] of the two that remain, in list order. With b removed from c, b, a
        // the rest is c, a, hence 2, 0.
        int left0, left1;  // 0 a, 1 b, 2 c
    } cases[] = {
        {"first", [](dlg_node*, dlg_node*, dlg_node* c) { return c; }, 1, 0},
        {"middle", [](dlg_node*, dlg_node* b, dlg_node*) { return b; }, 2, 0},
        {"last", [](dlg_node* a, dlg_node*, dlg_node*) { return a; }, 2, 1},
    };
    for (const Case& k : cases) {
        // Each case starts from cleared nodes and an empty list, as the case before left one node
        // out and the other two linked.
        a = b = c = dlg_node{};
        ActList = nullptr;
        for (dlg_node* n : {&a, &b, &c})
            activate(n);
        dlg_node* nodes[3] = {&a, &b, &c};
        dlg_node* gone = k.pick(&a, &b, &c);
        deactivate(gone);
        EXPECT_EQ((std::vector<dlg_node*>{nodes[k.left0], nodes[k.left1]}), walk()) << k.what;
        EXPECT_EQ(nodes[k.left0], ActList) << k.what;
        // A removed node must not keep pointers into the list it has left.
        EXPECT_EQ(nullptr, gone->next) << k.what;
        EXPECT_EQ(nullptr, gone->prev) << k.what;
    }
}

TEST_F(Registry, RemovingAllEmptiesTheListAndANodeCanComeBack)
{
    // Takes out the middle node, then the head, then the only one left, so each kind of unlinking
    // happens on the way to an empty list.
    deactivate(&b);
    deactivate(&c);
    deactivate(&a);
    EXPECT_EQ(nullptr, ActList);
    activate(&b);
    EXPECT_EQ((std::vector<dlg_node*>{&b}), walk());
    EXPECT_EQ(nullptr, b.next);
}

TEST_F(Registry, NothingOpenTakesNoMessage)
{
    ActList = nullptr;
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_EQ(0, chk_modeless(&msg));
}

}  // namespace

// ---------------------------------------------------------------- with real dialogs

namespace {

// Returns TRUE for WM_INITDIALOG and FALSE for the rest, which leaves all other messages to the
// default dialog handling.
INT_PTR quiet_dlgproc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST_F(Program, ChkModelessTakesMessagesOfListedDialogsOnly)
{
    HWND listed = CreateDialog(AppHInstance, "JVTVA", App_hwnd, quiet_dlgproc);
    HWND other = CreateDialog(AppHInstance, "JVTVF", App_hwnd, quiet_dlgproc);
    ASSERT_TRUE(IsWindow(listed));
    ASSERT_TRUE(IsWindow(other));
    dlg_node opening{}, open{};
    activate(&open);
    open.hwnd = listed;
    // Added last, so it stands at the head with a null hwnd. The search has to pass over it and
    // still find the open dialog behind it.
    activate(&opening);  // in the list, its window not made yet

    MSG msg = {};
    // WM_NULL does nothing when delivered, so the checks depend only on which window the message
    // is for.
    msg.message = WM_NULL;
    struct Case {
        const char* what;
        HWND hwnd;
        int taken;
    } cases[] = {
        {"the dialog itself", listed, 1},
        {"one of its controls", GetDlgItem(listed, 100), 1},
        {"a dialog not in the list", other, 0},
        {"a control of that one", GetDlgItem(other, 100), 0},
        {"the main window", App_hwnd, 0},
    };
    for (const Case& c : cases) {
        // A missing control would give a null handle, and the cases that expect 0 could then pass
        // without testing anything.
        ASSERT_NE(0u, c.hwnd) << c.what;
        msg.hwnd = c.hwnd;
        EXPECT_EQ(c.taken, chk_modeless(&msg)) << c.what;
    }

    // Both nodes are locals and must leave the list before the test returns. The window itself
    // still exists at the check below, which shows that being listed is what counts.
    deactivate(&opening);
    deactivate(&open);
    msg.hwnd = listed;
    EXPECT_EQ(0, chk_modeless(&msg)) << "closed again";
    DestroyWindow(listed);
    DestroyWindow(other);
}

}  // namespace
