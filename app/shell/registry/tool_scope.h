#pragma once
// What a tool screen knows about where it runs: the tool's slug (given to everything inside a
// screen opened by the launcher) and, inside the tool tabs, the tool session that holds it.

#include <memory>
#include <string>

class QWidget;

namespace quillmark {

struct ToolSession;

// Gives `slug` to `holder` and everything below it.
void provideToolSlug(QWidget* holder, const std::string& slug);
// The slug given at `widget` or above it; empty outside a tool screen.
std::string toolSlugOf(const QWidget* widget);

// Gives the session to `holder` and everything below it (the tool tabs put one around each
// session's content). The holder keeps the session alive while it exists.
void provideToolSession(QWidget* holder, std::shared_ptr<ToolSession> session);
// The session whose content holds `widget`, or none outside a tool session.
std::shared_ptr<ToolSession> hostingToolSession(const QWidget* widget);

// The suffix tools add to their autosave keys to keep two running copies apart: empty for the
// first copy (number 0) and outside any session, else "-tab" and the number plus one.
std::string autosaveKeySuffix(const QWidget* widget);

}  // namespace quillmark
