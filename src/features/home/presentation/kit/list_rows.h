#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace ov {

// How one row stands in its list.
struct RowShape {
    // A line of its own in a list of two columns, the whole width: a
    // heading, a divider, what is shown above the list's cards.
    bool wholeLine = false;
    // The gap above the row; none: the list's own. The first row has none.
    std::optional<int> gapAbove;

    friend bool operator==(const RowShape&, const RowShape&) = default;
};

// The rows a keyed list shows: for each a key (the object name of its card)
// and a value, made once and never changed, so that a list and a model can
// share them and two of them compare by identity before they compare by
// value. A row's key follows from its value: rows with the same value have
// the same key.
class ListRows {
public:
    class Data {
    public:
        virtual ~Data() = default;
        virtual qsizetype size() const = 0;
        virtual QString key(qsizetype row) const = 0;
        virtual RowShape shape(qsizetype row) const = 0;
        // Whether any row has a shape of its own (or all the list's).
        virtual bool hasShapes() const = 0;
        // Whether `row` shows what `otherRow` of `other` shows, and whether
        // every row does; `other` is of this kind (sameKind).
        virtual bool sameRow(qsizetype row, const Data& other, qsizetype otherRow) const = 0;
        virtual bool sameRows(const Data& other) const = 0;
        bool sameKind(const Data& other) const { return typeid(*this) == typeid(other); }

    protected:
        Data() = default;
        Data(const Data&) = default;
        Data& operator=(const Data&) = default;
    };

    ListRows() = default;
    explicit ListRows(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    qsizetype size() const { return m_data ? m_data->size() : 0; }
    bool isEmpty() const { return size() == 0; }
    QString key(qsizetype row) const { return m_data->key(row); }
    RowShape shape(qsizetype row) const { return m_data->shape(row); }
    const Data* data() const { return m_data.get(); }
    // The very same rows, not only equal ones.
    bool isSharedWith(const ListRows& other) const { return m_data == other.m_data; }

    friend bool operator==(const ListRows& a, const ListRows& b);

private:
    std::shared_ptr<const Data> m_data;
};

// Where each row of `from` stands among the rows of `to`: its row there, -1
// when its key is gone, and whether it shows the same there. Rows in the
// same place with the same key are matched in place, so the common change
// (a value here and there) costs no lookup by key.
struct RowMapping {
    std::vector<qsizetype> movedTo;
    std::vector<bool> same;
};
RowMapping mapRows(const ListRows& from, const ListRows& to);

// Rows of one type: each `Row` has an `operator==` (which compares shared
// records by identity first), and `keyOf` gives its key. `shapeOf`, when
// given, says how each row stands (it sees its neighbours: the gap under a
// heading, say).
template <typename Row>
class KeyedRows final : public ListRows {
public:
    using KeyOf = std::function<QString(const Row&)>;
    using ShapeOf = std::function<RowShape(const QList<Row>& rows, qsizetype row)>;

    KeyedRows() = default;
    KeyedRows(QList<Row> rows, KeyOf keyOf, ShapeOf shapeOf = {})
        : ListRows(std::make_shared<const Rows>(std::move(rows), std::move(keyOf), std::move(shapeOf)))
    {
    }

    const QList<Row>& values() const { return data() ? rows(*data()).m_rows : empty(); }
    const Row& at(qsizetype row) const { return values().at(row); }

    // The rows of a list that shows rows of this type.
    static const Row& at(const ListRows& rows, qsizetype row) { return KeyedRows::rows(*rows.data()).m_rows.at(row); }

private:
    class Rows final : public Data {
    public:
        Rows(QList<Row> rows, KeyOf keyOf, ShapeOf shapeOf)
            : m_rows(std::move(rows)), m_keyOf(std::move(keyOf)), m_shapeOf(std::move(shapeOf))
        {
        }
        qsizetype size() const override { return m_rows.size(); }
        QString key(qsizetype row) const override { return m_keyOf(m_rows.at(row)); }
        RowShape shape(qsizetype row) const override { return m_shapeOf ? m_shapeOf(m_rows, row) : RowShape(); }
        bool hasShapes() const override { return bool(m_shapeOf); }
        bool sameRow(qsizetype row, const Data& other, qsizetype otherRow) const override
        {
            return m_rows.at(row) == static_cast<const Rows&>(other).m_rows.at(otherRow);
        }
        // The lists compare by identity first.
        bool sameRows(const Data& other) const override { return m_rows == static_cast<const Rows&>(other).m_rows; }

        QList<Row> m_rows;
        KeyOf m_keyOf;
        ShapeOf m_shapeOf;
    };

    static const Rows& rows(const Data& data) { return static_cast<const Rows&>(data); }
    static const QList<Row>& empty()
    {
        static const QList<Row> none;
        return none;
    }
};

} // namespace ov
