// The form's table of names: every name a screen reader or voice control
// uses for a control holds the text a sighted user sees on it.

#include "form/formlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

const form::ControlSpec *control(std::string_view name)
{
    for (const form::ControlSpec &entry : form::kMainControls) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// What a sighted user reads on a control: its own text, or else its label's,
// without the label's closing colon.
std::string visibleText(std::string_view name)
{
    const form::ControlSpec *own = control(name);
    if (own && !own->text.empty() && own->kind == form::ControlKind::Button)
        return std::string(own->text);
    for (const form::BuddySpec &buddy : form::kBuddies) {
        if (buddy.field == name) {
            std::string text(control(buddy.label)->text);
            if (!text.empty() && text.back() == ':')
                text.pop_back();
            return text;
        }
    }
    return {};
}

TEST(FormLayoutTest, AccessibleNamesHoldTheVisibleText)
{
    int checked = 0;
    for (const form::AccessibleText &entry : form::kAccessibleTexts) {
        const std::string visible = visibleText(entry.control);
        if (visible.empty())
            continue; // a panel or a picture: nothing written on it
        SCOPED_TRACE(std::string(entry.control) + " is seen as \"" + visible + "\"");
        EXPECT_NE(std::string_view(entry.name).find(visible), std::string_view::npos)
            << "but named \"" << entry.name << "\"";
        ++checked;
    }
    // The corner buttons, the fields, the logs and message; then the verifiable
    // duel's corner button, its four buttons named apart and its six fields;
    // then the journal's corner button, its seven buttons and two fields.
    EXPECT_EQ(checked, 3 + 8 + 3 + 1 + 4 + 6 + 1 + 7 + 2);
}

} // namespace
