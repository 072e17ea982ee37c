/*
 * Keeps child widgets at their anchored places as the parent changes size. setAnchors records a
 * child's geometry and its parent's size in an AnchorKeeper, a hidden child object of the parent
 * that filters its events. Each resize, or a call to applyAnchors, runs the keeper's apply, which
 * works out every rectangle with anchoredRect, one axis at a time.
 */
#include "anchors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace talvo {

namespace {

// One axis of the rule. near/far: the two sides; pos/len: the control; size: the parent.
void anchorAxis(int pos, int len, int originalSize, int size, bool nearSide, bool farSide, int &newPos,
                int &newLen)
{
    // These values stand when only the near side is anchored.
    newPos = pos;
    newLen = len;
    if (farSide) {
        // With pos 10, len 50 and a parent growing from 100 to 150, the far distance is 40: both
        // sides anchored give length 100, the far side alone gives position 60.
        const int farDistance = originalSize - (pos + len);
        if (nearSide)
            newLen = size - farDistance - pos;
        else
            newPos = size - farDistance - len;
    } else if (!nearSide) {
        // The centre keeps its proportional place; integer arithmetic, truncating.
        if (originalSize > 0) {
            const int centre = pos + len / 2;
            // Widened to long long so that the product cannot overflow. For the same numbers,
            // centre 35 moves to 52 and the position to 27.
            newPos = static_cast<int>(static_cast<long long>(centre) * size / originalSize) - len / 2;
        }
    }
}

// The QPointer turns null when the child is deleted, which lets apply drop the rule.
struct Rule {
    QPointer<QWidget> child;
    Anchors anchors;
    QRect original;       // the child's reference geometry
    QSize originalParent; // the parent's size for that geometry
    QRect placed;         // what we last placed the child at
};

// Lives on the parent, watches its resizes and places the anchored children.
class AnchorKeeper : public QObject {
public:
    explicit AnchorKeeper(QWidget *parent) : QObject(parent), m_parent(parent)
    {
        // of() finds the keeper by this name and casts on the strength of it, so no other child of
        // the parent may bear it.
        setObjectName(QStringLiteral("qt_talvo_anchorkeeper"));
        parent->installEventFilter(this);
    }

    static AnchorKeeper *of(QWidget *parent, bool create)
    {
        for (QObject *child : parent->children()) {
            if (child->objectName() == QLatin1String("qt_talvo_anchorkeeper"))
                return static_cast<AnchorKeeper *>(child);
        }
        return create ? new AnchorKeeper(parent) : nullptr;
    }

    void set(QWidget *child, Anchors anchors)
    {
        // `placed` starts as the current geometry, so the next pass does not take the child for
        // one moved by hand.
        Rule rule{child, anchors, child->geometry(), m_parent->size(), child->geometry()};
        for (Rule &r : m_rules) {
            if (r.child == child) {
                r = rule;
                return;
            }
        }
        m_rules.push_back(rule);
    }

    Anchors get(const QWidget *child) const
    {
        for (const Rule &r : m_rules) {
            if (r.child == child)
                return r.anchors;
        }
        return defaultAnchors;
    }

    void apply()
    {
        const QSize size = m_parent->size();
        for (auto it = m_rules.begin(); it != m_rules.end();) {
            // Rules of deleted children and of those moved to another parent are dropped here.
            if (!it->child || it->child->parentWidget() != m_parent) {
                it = m_rules.erase(it);
                continue;
            }
            if (it->child->geometry() != it->placed) {
                // Moved or resized by hand since we last placed it: that is the new reference.
                it->original = it->child->geometry();
                // During a resize the parent already has its new size, while the hand-made
                // geometry belongs to the size of the previous pass.
                it->originalParent = m_lastSize.isValid() ? m_lastSize : size;
            }
            // Worked out from the reference, not from the last placement, so rounding does not add
            // up over many resizes.
            const QRect target = anchoredRect(it->original, it->originalParent, size, it->anchors);
            if (target != it->child->geometry())
                it->child->setGeometry(target);
            // Read back rather than copied from target: the widget may hold to its minimum or
            // maximum size, and the difference would look like a move by hand.
            it->placed = it->child->geometry();
            ++it;
        }
        m_lastSize = size;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::Resize)
            apply();
        // False lets the parent handle its event as usual.
        return false;
    }

private:
    QWidget *m_parent;
    QList<Rule> m_rules;
    QSize m_lastSize;
};

} // namespace

QRect anchoredRect(const QRect &original, const QSize &originalParent, const QSize &parent, Anchors anchors)
{
    int x, w, y, h;
    anchorAxis(original.x(), original.width(), originalParent.width(), parent.width(),
               anchors.testFlag(Anchor::Left), anchors.testFlag(Anchor::Right), x, w);
    anchorAxis(original.y(), original.height(), originalParent.height(), parent.height(),
               anchors.testFlag(Anchor::Top), anchors.testFlag(Anchor::Bottom), y, h);
    // A parent shrunk below the two kept distances would give a negative length; it becomes 0.
    return QRect(x, y, std::max(0, w), std::max(0, h));
}

void setAnchors(QWidget *child, Anchors anchors)
{
    QWidget *parent = child->parentWidget();
    if (!parent)
        return;
    // Default anchors create no keeper, but an existing one still records them, replacing the
    // child's earlier rule.
    AnchorKeeper *keeper = AnchorKeeper::of(parent, anchors != defaultAnchors);
    if (keeper)
        keeper->set(child, anchors);
}

Anchors anchors(const QWidget *child)
{
    QWidget *parent = child->parentWidget();
    AnchorKeeper *keeper = parent ? AnchorKeeper::of(parent, false) : nullptr;
    return keeper ? keeper->get(child) : defaultAnchors;
}

void applyAnchors(QWidget *parent)
{
    if (AnchorKeeper *keeper = AnchorKeeper::of(parent, false))
        keeper->apply();
}

} // namespace talvo
