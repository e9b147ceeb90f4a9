#pragma once
// The one card of a customer review, shared by the reviews page (full) and the home screen's
// review strip (compact): the avatar, the name, the meta line (verified buyer and day, the day,
// or a sample's place), the stars and the comment; then the viewer's own review's chip with its
// edit button, and the contact group of the helpful mark and the reviewer's WhatsApp contact.

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>

#include "community/reviews/community_records.h"

namespace quillmark {

// WhatsApp's green for the theme of `context` (lighter on dark themes).
QColor whatsAppGreen(const QWidget* context);

// The card ("review-" + id). `onHelpful` empty: no helpful mark; `onEdit` empty: no edit
// button. A compact card limits the name to two lines and the comment to four and lets the
// comment fill the card's height; a full card shows the name on one line and the whole comment.
// `open` opens the contact link.
QWidget* customerReviewCard(const CustomerReview& review, bool marked,
                            std::function<void()> onHelpful, std::function<void()> onEdit,
                            bool compact, std::function<void(const std::string&)> open,
                            QWidget* parent);

}  // namespace quillmark
