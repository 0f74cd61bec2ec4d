/*
 * Checks the transform hierarchy against positions, rotations and scales worked out by hand. Most
 * tests build a small chain of objects with Make, which sets local values, then read world values
 * back or set world values and read the local ones. Others cover conversions between the spaces,
 * aiming, reparenting and the order of siblings. Vectors are compared by component and rotations
 * by angle, so rounding and different names for one rotation don't matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/testing/EngineTest.h"
#include "platform/tests/Numbered.h"

namespace {

using namespace engine;
using engine::testing::Numbered;

::testing::AssertionResult Near(const Vector3& got, const Vector3& want, float eps = 1e-4f) {
    // The tolerance applies to each component by itself. A NaN fails the comparison, so it can't
    // pass as near.
    if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps && std::fabs(got.z - want.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

::testing::AssertionResult SameRotation(const Quaternion& got, const Quaternion& want, float degrees = 0.01f) {
    // Compares the angle between the two, not their Euler angles, since several sets of Euler
    // angles name one rotation.
    float a = Quaternion::Angle(got, want);
    if (a <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << a << " degrees";
}

// The three vectors are local values. The object is created under its parent first, so they are
// relative to that parent; with a null parent the object is a root and they are its world values
// too.
Transform* Make(const char* name, Transform* parent, Vector3 pos, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    Transform* t = GameObject::Create(name, parent)->transform();
    t->set_localPosition(pos);
    t->set_localEulerAngles(euler);
    t->set_localScale(scale);
    return t;
}

class TransformTest : public engine::testing::EngineTest {};

TEST_F(TransformTest, EulerAnglesTurnAboutZThenXThenY) {
    // One axis at a time fixes the direction of each turn: a positive z turn takes right to up, y
    // takes forward to right, and x takes up to forward.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up()));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::up(), Vector3::forward()));
    // z first, then x, then y: the other orders put forward elsewhere.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::forward(), {0, -1, 0}));
    // The turn about z takes right to up, which the turn about y leaves alone. With y first, right
    // would go to (0, 0, -1) and stay there.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::right(), {0, 1, 0}));
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in, out;  // out: the angles read back, each in [0, 360)
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{10, 20, 30}, {10, 20, 30}},       {{-45, 170, -10}, {315, 170, 350}},
        {{80, 300, 45}, {80, 300, 45}},  {{0, 0, 270}, {0, 0, 270}},         {{-89, -1, 359}, {271, 359, 359}},
        {{0, 720, 0}, {0, 0, 0}},        {{30, 0, -180}, {30, 0, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "in " << c.in.x << " " << c.in.y << " " << c.in.z);
        // Angles are compared as numbers here, which works because each x lies strictly between
        // -90 and 90. Only whole turns are dropped: -45 reads back as 315 and 720 as 0.
        EXPECT_TRUE(Near(Quaternion::Euler(c.in).eulerAngles(), c.out, 2e-3f));
    }
    // Outside (-90, 90) about x, and straight up or down, other angles name the same rotation.
    for (Vector3 in : {Vector3(100, 10, 20), Vector3(90, 30, 20), Vector3(-90, 45, 10), Vector3(270, 5, 5)}) {
        SCOPED_TRACE(::testing::Message() << "in " << in.x << " " << in.y << " " << in.z);
        Vector3 out = Quaternion::Euler(in).eulerAngles();
        // The angles read back may differ from those put in, so both are turned into rotations
        // again and those are compared.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(out), Quaternion::Euler(in)));
        for (float a : {out.x, out.y, out.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST_F(TransformTest, WorldValuesThroughRotatedAndScaledParents) {
    struct Case {
        const char* name;
        Vector3 parentPos, parentEuler, parentScale;
        Vector3 childPos, childEuler, childScale;
        // World results. The first row: the child's (1, 0, 0) is doubled to (2, 0, 0), turned by
        // 90 about z to (0, 2, 0), then moved by (10, 0, 0) to (10, 2, 0). Its z angles add up to
        // 120 and its scales multiply to (2, 4, 2).
        Vector3 wantPos, wantEuler, wantLossy;
    } cases[] = {
        {"roll and uniform scale", {10, 0, 0}, {0, 0, 90}, {2, 2, 2}, {1, 0, 0}, {0, 0, 30}, {1, 2, 1},
         {10, 2, 0}, {0, 0, 120}, {2, 4, 2}},
        {"yaw", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 90, 0}, {1, 1, 1}},
        {"non-uniform scale", {0, 0, 0}, {0, 0, 0}, {1, 3, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1, 3, 1}, {0, 0, 0},
         {1, 3, 1}},
        {"pitch", {5, 5, 5}, {90, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {5, 5, 6}, {90, 0, 0}, {1, 1, 1}},
        {"mirrored", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-1, 0, 0}, {0, 0, 0},
         {-1, 1, 1}},
        {"child turned under scaled parent", {0, 0, 0}, {0, 0, 0}, {3, 3, 3}, {0, 0, 0}, {0, 0, 90}, {2, 1, 1},
         {0, 0, 0}, {0, 0, 90}, {6, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* parent = Make("parent", nullptr, c.parentPos, c.parentEuler, c.parentScale);
        Transform* child = Make("child", parent, c.childPos, c.childEuler, c.childScale);
        EXPECT_TRUE(Near(child->position(), c.wantPos));
        EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(c.wantEuler)));
        EXPECT_TRUE(Near(child->lossyScale(), c.wantLossy));
        // The matrix and the conversion of the local origin must give the same point as
        // position().
        EXPECT_TRUE(Near(child->localToWorldMatrix().GetPosition(), c.wantPos));
        EXPECT_TRUE(Near(child->TransformPoint(Vector3()), c.wantPos));
        DestroyImmediate(parent->gameObject());
    }
}

TEST_F(TransformTest, ThreeLevelsDeep) {
    Transform* grand = Make("g", nullptr, {0, 5, 0}, {}, {2, 2, 2});
    Transform* parent = Make("p", grand, {1, 0, 0}, {0, 0, 90});
    Transform* child = Make("c", parent, {1, 0, 0});
    // The root's scale doubles the offset (1, 0, 0), which is then added to (0, 5, 0).
    EXPECT_TRUE(Near(parent->position(), {2, 5, 0}));
    // The parent's turn makes the offset (0, 1, 0), and the root's scale, two levels up, makes it
    // (0, 2, 0).
    EXPECT_TRUE(Near(child->position(), {2, 7, 0}));
    EXPECT_TRUE(Near(child->lossyScale(), {2, 2, 2}));
}

TEST_F(TransformTest, SettingWorldValuesUnderAParent) {
    Transform* parent = Make("p", nullptr, {1, 0, 0}, {0, 0, 90}, {2, 2, 2});
    Transform* child = Make("c", parent, {});
    child->set_position({1, 4, 0});
    EXPECT_TRUE(Near(child->localPosition(), {2, 0, 0}));  // (0, 4) from the parent, turned back (4, 0), halved
    EXPECT_TRUE(Near(child->position(), {1, 4, 0}));
    child->set_rotation(Quaternion::identity());
    // The local rotation has to undo the parent's 90 degrees for the world rotation to be the
    // identity.
    EXPECT_TRUE(SameRotation(child->localRotation(), Quaternion::Euler(0, 0, -90)));
    child->set_eulerAngles({0, 0, 45});
    // 45 in the world less the parent's 90 is -45, read back as 315.
    EXPECT_TRUE(Near(child->localEulerAngles(), {0, 0, 315}, 1e-3f));
}

// Cached world values follow every change above them: compared with a hierarchy built fresh
// with the same local values, which has no cache history.
TEST_F(TransformTest, CachedWorldValuesFollowChangesAbove) {
    // The three levels carry turns and unequal scales, so a stale value at one level shows up in
    // the leaf's results.
    Transform* a = Make("a", nullptr, {1, 2, 3}, {0, 30, 0}, {1, 2, 1});
    Transform* b = Make("b", a, {0, 1, 0}, {10, 0, 0});
    Transform* c = Make("c", b, {2, 0, 0}, {0, 0, 45}, {3, 3, 3});
    struct Step {
        const char* what;
        // A plain function pointer: the steps capture nothing and get the three transforms as
        // arguments.
        void (*change)(Transform* a, Transform* b, Transform* c);
    } steps[] = {
        {"move the root", [](Transform* a, Transform*, Transform*) { a->set_localPosition({-4, 0, 2}); }},
        {"turn the middle", [](Transform*, Transform* b, Transform*) { b->set_localEulerAngles({0, 0, 60}); }},
        {"scale the root", [](Transform* a, Transform*, Transform*) { a->set_localScale({2, 2, 2}); }},
        {"world position of the middle", [](Transform*, Transform* b, Transform*) { b->set_position({7, 7, 7}); }},
        {"rotate the root in world space",
         [](Transform* a, Transform*, Transform*) { a->Rotate(Vector3(0, 1, 0), 30, Space::World); }},
        {"translate the middle", [](Transform*, Transform* b, Transform*) { b->Translate(1, 0, 0); }},
        {"move the leaf", [](Transform*, Transform*, Transform* c) { c->set_localPosition({0, 0, 5}); }},
    };
    // The steps are not undone, so each one starts from the hierarchy the earlier ones left.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        (void)c->position();  // every level computed and cached before the change
        (void)c->worldToLocalMatrix();
        s.change(a, b, c);
        Transform* fa = Make("fa", nullptr, a->localPosition(), {}, a->localScale());
        // The rotation is copied as a quaternion, so that rounding in a trip through Euler angles
        // can't pass for a cache error.
        fa->set_localRotation(a->localRotation());
        Transform* fb = Make("fb", fa, b->localPosition(), {}, b->localScale());
        fb->set_localRotation(b->localRotation());
        Transform* fc = Make("fc", fb, c->localPosition(), {}, c->localScale());
        fc->set_localRotation(c->localRotation());
        // Only the leaf is compared. Its world values depend on every level, so a change that
        // fails to reach it from the root or the middle is seen here.
        EXPECT_TRUE(Near(c->position(), fc->position()));
        EXPECT_TRUE(SameRotation(c->rotation(), fc->rotation()));
        // This goes the other way, from world to local, and so covers the inverse that was read
        // before the change.
        EXPECT_TRUE(Near(c->InverseTransformPoint({1, 1, 1}), fc->InverseTransformPoint({1, 1, 1})));
        DestroyImmediate(fa->gameObject());
    }
}

TEST_F(TransformTest, InverseConversionsRoundTrip) {
    // Unequal scales under turned parents: the case where a world transform is no longer just a
    // position, a rotation and one scale per axis, and so the hard one for the inverses.
    Transform* a = Make("a", nullptr, {3, -2, 1}, {20, 40, 60}, {2, 1, 0.5f});
    Transform* b = Make("b", a, {0, 1, 4}, {-30, 10, 170}, {1, 3, 1});
    Transform* c = Make("c", b, {-1, 0, 2}, {5, 250, 15}, {0.25f, 0.25f, 2});
    for (Transform* t : {a, b, c}) {
        SCOPED_TRACE(t->gameObject()->name());
        for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-7, 0.5f, 100)}) {
            // Both orders are tried, since p is taken first as a local point and then as a world
            // point. The tolerance is wider than the default because coordinates reach 100 and
            // float error grows with them.
            EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-3f));
            EXPECT_TRUE(Near(t->TransformPoint(t->InverseTransformPoint(p)), p, 1e-3f));
            EXPECT_TRUE(Near(t->InverseTransformDirection(t->TransformDirection(p)), p, 1e-3f));
            EXPECT_TRUE(Near(t->InverseTransformVector(t->TransformVector(p)), p, 1e-3f));
            EXPECT_NEAR(t->TransformDirection(p).magnitude(), p.magnitude(), 1e-3f);  // directions keep length
        }
        // A matrix times its inverse has to be the identity: ones on the diagonal, zeros
        // elsewhere.
        Matrix4x4 product = t->localToWorldMatrix() * t->worldToLocalMatrix();
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) EXPECT_NEAR(product(r, col), r == col ? 1.0f : 0.0f, 1e-4f);
    }
    // Vectors scale, directions do not, points also move.
    Transform* s = Make("s", nullptr, {10, 0, 0}, {}, {2, 2, 2});
    EXPECT_TRUE(Near(s->TransformVector(1, 0, 0), {2, 0, 0}));
    EXPECT_TRUE(Near(s->TransformDirection(1, 0, 0), {1, 0, 0}));
    // The scale makes (2, 0, 0) of the point, and the position adds 10.
    EXPECT_TRUE(Near(s->TransformPoint(1, 0, 0), {12, 0, 0}));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    struct Case {
        Vector3 target, wantForward;
    } cases[] = {
        {{1, 2, 10}, {0, 0, 1}},
        {{5, 2, 3}, {1, 0, 0}},
        {{1, 2, -4}, {0, 0, -1}},
        {{2, 3, 4}, Vector3(1, 1, 1).normalized()},
        {{1, 10, 3}, {0, 1, 0}},   // straight up: up can't stay up, forward still points there
        {{1, -5, 3}, {0, -1, 0}},  // straight down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target.x << " " << c.target.y << " " << c.target.z);
        // The looker starts with a roll of 77 degrees, so the checks below also show that LookAt
        // removes roll and doesn't just swing the old rotation round.
        Transform* t = Make("looker", nullptr, {1, 2, 3}, {0, 0, 77});
        t->LookAt(c.target);
        Vector3 forward = t->TransformDirection(Vector3::forward());
        Vector3 up = t->TransformDirection(Vector3::up());
        EXPECT_TRUE(Near(forward, c.wantForward));
        EXPECT_NEAR(Vector3::Dot(forward, up), 0.0f, 1e-4f);
        // Looking straight up or down has no level right axis to ask for, so the roll checks apply
        // only to the other targets.
        if (std::fabs(c.wantForward.y) < 0.99f) {
            EXPECT_NEAR(t->TransformDirection(Vector3::right()).y, 0.0f, 1e-4f);  // no roll
            EXPECT_GT(up.y, 0.0f);
        }
        DestroyImmediate(t->gameObject());
    }
    // Under a turned parent, and at a target where it already is (no change).
    Transform* parent = Make("p", nullptr, {0, 0, 0}, {0, 0, 90}, {2, 2, 2});
    // The child's world position is (0, 2, 0): its offset is doubled and then turned onto y. The
    // target at (0, 2, 5) is therefore straight ahead along z, whatever way the parent is turned.
    Transform* child = Make("c", parent, {1, 0, 0});
    Transform* target = Make("t", nullptr, {0, 2, 5});
    child->LookAt(target);
    EXPECT_TRUE(Near(child->TransformDirection(Vector3::forward()), {0, 0, 1}));
    Quaternion before = child->rotation();
    // The direction to its own position has no length, so there is nothing to aim at and the
    // rotation has to stay.
    child->LookAt(child->position());
    EXPECT_TRUE(SameRotation(child->rotation(), before));
}

TEST_F(TransformTest, RotateAndTranslateInSelfOrWorldSpace) {
    Transform* t = Make("t", nullptr, {}, {0, 90, 0});
    // About its own x axis: the pitch acts before the yaw, so forward goes down and the yaw leaves
    // it there.
    t->Rotate(90, 0, 0, Space::Self);
    EXPECT_TRUE(Near(t->TransformDirection(Vector3::forward()), {0, -1, 0}));
    // Back to the yaw alone, so both spaces start from the same rotation.
    t->set_localEulerAngles({0, 90, 0});
    // About the world's x axis: forward already points along it after the yaw, so the turn doesn't
    // move it.
    t->Rotate(90, 0, 0, Space::World);
    EXPECT_TRUE(Near(t->TransformDirection(Vector3::forward()), {1, 0, 0}));
    t->set_localEulerAngles({0, 0, 0});
    t->Rotate(Vector3::up(), 90);
    EXPECT_TRUE(SameRotation(t->rotation(), Quaternion::Euler(0, 90, 0)));

    t->Translate(0, 0, 1);  // along its own forward, which is +x now
    EXPECT_TRUE(Near(t->position(), {1, 0, 0}));
    t->Translate(0, 0, 1, Space::World);
    // The world offset ignores the yaw and goes along the world's z.
    EXPECT_TRUE(Near(t->position(), {1, 0, 1}));

    // Self offsets follow the axes but not the scale of the parents.
    Transform* parent = Make("p", nullptr, {}, {}, {2, 2, 2});
    Transform* child = Make("c", parent, {});
    child->Translate(1, 0, 0);
    EXPECT_TRUE(Near(child->position(), {1, 0, 0}));
    // One world unit under a parent scaled by 2 is half a local unit.
    EXPECT_TRUE(Near(child->localPosition(), {0.5f, 0, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    struct Case {
        bool worldPositionStays;
        // When the world position stays, the offset (2, 0, 0) from the parent is turned back to
        // (0, -2, 0) and halved to (0, -1, 0), and the local scale becomes 0.5 to cancel the
        // parent's 2. When local values stay, (3, 0, 0) is doubled, turned to (0, 6, 0) and moved
        // to (1, 6, 0).
        Vector3 wantLocalPos, wantWorldPos, wantLocalScale, wantLossy;
        Vector3 wantWorldEuler;
    } cases[] = {
        {true, {0, -1, 0}, {3, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0, 0, 0}},
        {false, {3, 0, 0}, {1, 6, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "world position stays" : "local values stay");
        Transform* parent = Make("p", nullptr, {1, 0, 0}, {0, 0, 90}, {2, 2, 2});
        Transform* child = Make("c", nullptr, {3, 0, 0});
        (void)child->position();  // cached as a root
        child->SetParent(parent, c.worldPositionStays);
        EXPECT_EQ(child->parent(), parent);
        EXPECT_TRUE(Near(child->localPosition(), c.wantLocalPos));
        EXPECT_TRUE(Near(child->position(), c.wantWorldPos));
        EXPECT_TRUE(Near(child->localScale(), c.wantLocalScale));
        EXPECT_TRUE(Near(child->lossyScale(), c.wantLossy));
        EXPECT_TRUE(SameRotation(child->rotation(), Quaternion::Euler(c.wantWorldEuler)));

        // And back to a root.
        Vector3 world = child->position();
        // The same flag is used on the way out. With local values kept, the child's local (3, 0,
        // 0) becomes its world position, since a root has nothing above it.
        child->SetParent(nullptr, c.worldPositionStays);
        EXPECT_EQ(child->parent(), nullptr);
        if (c.worldPositionStays)
            EXPECT_TRUE(Near(child->position(), world));
        else
            EXPECT_TRUE(Near(child->position(), c.wantLocalPos));
        DestroyImmediate(parent->gameObject());
        // The child is a root again, so it has to be destroyed by itself.
        DestroyImmediate(child->gameObject());
    }
}

// Names in sibling order; as strings they make a failed comparison readable.
std::vector<std::string> ChildNames(const Transform* t) {
    std::vector<std::string> out;
    for (size_t i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i)->gameObject()->name());
    return out;
}

TEST_F(TransformTest, SiblingIndicesAfterDestroysAndMoves) {
    Transform* parent = Make("p", nullptr, {});
    std::vector<Transform*> c;
    for (int i = 0; i < 8; ++i) c.push_back(Make(Numbered("c", i).c_str(), parent, {}));
    // Two gaps, before and after others, so the remaining indices have to shift by different
    // amounts.
    Destroy(c[1]->gameObject());
    Destroy(c[4]->gameObject());
    EXPECT_EQ(c[5]->GetSiblingIndex(), 5);  // Destroy takes effect at the end of the frame
    Engine::Tick(0.01f);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c0", "c2", "c3", "c5", "c6", "c7"}));
    // c1 and c4 stood before c5, so it moves from 5 to 3.
    EXPECT_EQ(c[5]->GetSiblingIndex(), 3);
    // Unlike Destroy, this takes effect at once: the indices below are right without a tick.
    DestroyImmediate(c[0]->gameObject());
    EXPECT_EQ(c[7]->GetSiblingIndex(), 4);
    EXPECT_EQ(parent->GetChild(0), c[2]);
    EXPECT_EQ(parent->childCount(), 5u);

    c[7]->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c7", "c2", "c3", "c5", "c6"}));
    c[2]->SetAsLastSibling();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c7", "c3", "c5", "c6", "c2"}));
    // The index is the place after the move. c3 moves from 1 to 3, and c5 and c6 close up in front
    // of it.
    c[3]->SetSiblingIndex(3);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c7", "c5", "c6", "c3", "c2"}));
    c[6]->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c7", "c5", "c3", "c2", "c6"}));
    // A negative index ends up in first place; it doesn't count from the end.
    c[6]->SetSiblingIndex(-3);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c6", "c7", "c5", "c3", "c2"}));
    // The index each child reports has to agree with its place in the parent's list after all the
    // moves.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(parent->GetChild(static_cast<size_t>(i))->GetSiblingIndex(), i);

    // Roots of the scene have sibling indices too.
    Transform* r1 = Make("r1", nullptr, {});
    Transform* r2 = Make("r2", nullptr, {});
    // The parent was made first and is root 0, so r1 and r2 take 1 and 2.
    EXPECT_EQ(parent->GetSiblingIndex(), 0);
    EXPECT_EQ(r2->GetSiblingIndex(), 2);
    DestroyImmediate(r1->gameObject());
    EXPECT_EQ(r2->GetSiblingIndex(), 1);
    r2->SetAsFirstSibling();
    // The scene's own list of roots has to show the new order, not just the index r2 reports.
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().front(), r2->gameObject());
}

}  // namespace
