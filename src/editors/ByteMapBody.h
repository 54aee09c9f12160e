#pragma once

#include "editors/ByteMap.h"
#include "editors/EditorBody.h"

#include <QList>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;

// The body of the two byte-map windows: the frames on the left, eight byte
// fields on the right. The model does the work; the body shows it and feeds
// it the texts the user leaves in the fields.
class ByteMapBody : public EditorBody {
    Q_OBJECT
public:
    ByteMapBody(QWidget *parent, const EditorDeclaration &declaration, UComon &state, IMessages &messages);

    void applyTexts(const QStringList &texts) override;
    void load() override;
    std::optional<QString> validate() override;
    void save() override;
    QStringList savedFiles() const override;

    const ByteMap &map() const { return m_map; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct BytePanel {
        QFrame *panel = nullptr;
        QLabel *caption = nullptr;
        QLineEdit *edit = nullptr;
        QLabel *after = nullptr;
        QLabel *notInUse = nullptr;
    };

    void buildPanel(int k);
    void ListBox1Click();
    void showFrame(int frame);
    void refresh();
    // EditKExit: the field's text into the shown frame; false when refused.
    bool editExit(int k, bool report);
    // The first enabled field of the shown frame whose text the map refuses.
    std::optional<int> refusedField();

    ByteMap m_map;
    QStringList m_texts;
    QListWidget *ListBox1 = nullptr;
    QLabel *ST_Title_Cob = nullptr;
    QLabel *ST_Title_Bytes = nullptr;
    QList<BytePanel> m_panels;
    int m_shown = -1;
    bool m_leaving = false; // a field's exit is running (its message box moves the focus)
    // The refusal a field's exit showed last, so that OK does not show it again.
    struct Reported {
        int frame;
        int k;
        QString text;
    };
    std::optional<Reported> m_reported;
};
