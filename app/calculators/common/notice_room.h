#pragma once
// A notice that comes and goes above a calculator's fields (a missing total, an empty share, the
// unknown-side hint) would push the fields down or pull them up under the pointer: a click aimed
// at one box lands in the next. The room keeps the notice's place whether it shows or not, as
// tall as the tallest of the texts it can show at the width it is given, so that nothing below it
// moves when it appears, disappears or changes its text.

#include <QStringList>
#include <QWidget>

class QScrollArea;

namespace quillmark {

class NoticeBox;

// Call before a change that may shorten the scrolled page (a result panel that goes while the
// inputs are incomplete): the page keeps at least the room down to the bottom of what is in view,
// so the view neither scrolls back nor loses its scroll bar, and the fields stay where they are.
// Scrolled back to the top the page may shrink again.
void keepRoomInView(QScrollArea* list);

class NoticeRoom : public QWidget {
    Q_OBJECT
  public:
    // Takes `notice`, which the caller still shows, hides and fills as before; `texts` are all
    // the texts it may show.
    NoticeRoom(NoticeBox* notice, const QStringList& texts, QWidget* parent = nullptr);

    NoticeBox* notice() const { return notice_; }

  private:
    NoticeBox* notice_;
};

}  // namespace quillmark
