// Overlap removal, intersection and exclusion by planar decomposition: all
// crossings are inserted and connected, walks that turn at crossings trace
// the smallest regions, each region gets the winding sum of the input
// contours that contain it, the operation keeps the regions it wants, kept
// neighbours are joined along their shared edges and the directions are set
// by the winding sums: filled regions with a positive sum run clockwise,
// those with a negative sum counter-clockwise, holes against their parent.
// The knife at the end of the file cuts contours along a line.
#include "model/outlines/ContourMSIManager.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

const QString kTooComplex = QStringLiteral("Operation failed: too many or too complex contours. [Error %1]");
const QString kIntersectingContours =
    QStringLiteral("This operation is not allowed on intersecting contours. Please change the contours so they no "
                   "longer overlap, and try again. [Error E8138]");

constexpr int kMaxPendingRegions = 400;
constexpr int kMaxWalkPoints = 20500;
constexpr int kMaxJoinSteps = 20500;
// Coordinates beyond this cannot come from a font; they would overflow the
// curve arithmetic.
constexpr double kMaxCoordinate = 1e7;

[[noreturn]] void failTooComplex(const char *aCode)
{
    throw Exception(kTooComplex.arg(QLatin1String(aCode)));
}

int directionValue(TContourMSI *c)
{
    switch (c->ContourDirection()) {
    case cdClockwise: return 1;
    case cdCounterClockwise: return -1;
    default: return 0;
    }
}

int sign(int v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

int mod(int a, int m)
{
    return ((a % m) + m) % m;
}

double dist2(const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    const double dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

TCoordinatePoint midPoint(const TCoordinatePoint &a, const TCoordinatePoint &b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

bool usableCoordinates(const TContour &c)
{
    for (const TTrueTypePoint *p : c)
        if (!std::isfinite(p->Coordinate.X) || !std::isfinite(p->Coordinate.Y) ||
            std::fabs(p->Coordinate.X) > kMaxCoordinate || std::fabs(p->Coordinate.Y) > kMaxCoordinate)
            return false;
    return true;
}

void checkInput(const TOutlineContours &aSource)
{
    for (int i = 0; i < aSource.Count(); ++i)
        if (!usableCoordinates(*aSource.Items(i)))
            failTooComplex("E8131");
}

// A curve that grazes another contour crosses it twice a few millionths
// apart, leaving a piece of no size between the two crossing points; the
// region on one side runs through it, the same region walked from the other
// side does not, and the two no longer compare equal. Such a piece (two
// on-curve points within 0.001, nothing between them farther than 0.1) is
// dropped from every region, always keeping the same one of its two points so
// that neighbouring regions still share their edges.
void collapseTinyPieces(TContourMSI *c)
{
    auto before = [](const TCoordinatePoint &a, const TCoordinatePoint &b) {
        return a.X < b.X || (a.X == b.X && a.Y < b.Y);
    };
    bool changed = true;
    while (changed && c->Count() > 3) {
        changed = false;
        const int n = c->Count();
        for (int i = 0; i < n && !changed; ++i) {
            TTrueTypePointMSI *a = c->P(i);
            if (!a->OnCurve)
                continue;
            int j = i + 1;
            bool tiny = true;
            while (j < i + n && !c->RealPoint(j)->OnCurve) {
                if (TIntersecting::DistanceBetweenPoints(c->RealPoint(j)->Coordinate, a->Coordinate) > 0.1)
                    tiny = false;
                ++j;
            }
            TTrueTypePointMSI *b = c->RealPoint(j);
            if (j >= i + n || a == b || !tiny || !TIntersecting::SamePointEx(a->Coordinate, b->Coordinate))
                continue;
            // Remove the points between, then the one of the pair that sorts later.
            std::vector<TTrueTypePointMSI *> drop;
            for (int k = i + 1; k < j; ++k)
                drop.push_back(c->RealPoint(k));
            drop.push_back(before(a->Coordinate, b->Coordinate) ? b : a);
            for (TTrueTypePointMSI *p : drop)
                c->Delete(c->IndexOf(p));
            changed = true;
        }
    }
}

// Redundant points as the operations see them: no diagonals, no distances.
void removeRedundantPoints(TOutlineContours &aContours)
{
    aContours.RemoveRedundantPoints(false, false, 0, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// The manager

TContourMSIManager::TContourMSIManager(TBezierCurve aBezierCurve, std::uint64_t aTimeout)
    : fTimeout(TContourMSIList::EffectiveTimeout(aTimeout)), fBezierCurve(aBezierCurve)
{
    fStopwatch.start();
}

TContourMSIManager::~TContourMSIManager() = default;

void TContourMSIManager::CheckTimeout() const
{
    if (std::uint64_t(fStopwatch.elapsed()) > fTimeout)
        failTooComplex("E8140");
}

void TContourMSIManager::finishResult()
{
    removeRedundantPoints(OutlineContours);
    for (int i = OutlineContours.Count() - 1; i >= 0; --i)
        if (OutlineContours.Items(i)->Count() < 3)
            OutlineContours.Delete(i);
}

bool TContourMSIManager::OverlapAdd(TOutlineContours &aSource, TMSIOperation aOperation)
{
    if (aSource.Count() == 0)
        return false;
    checkInput(aSource);
    removeRedundantPoints(aSource);

    TContourMSIList L(fTimeout);
    for (int i = 0; i < aSource.Count(); ++i) {
        const TContour *c = aSource.Items(i);
        if (c->Count() < 1)
            continue;
        TContourMSI *w = L.Add(*c);
        w->InsertImpliedPoints();
    }
    L.SplitSelfIntersectingContours();
    for (int i = 0; i < L.GetCount(); ++i)
        for (int j = i + 1; j < L.GetCount(); ++j) {
            CheckTimeout();
            const int bound = TContourMSIList::PairCrossingPointBound(L.Get(i)->Count(), L.Get(j)->Count());
            if (!L.PrepairConnectionsBetweenTwoContours(L.Get(i), L.Get(j), bound, false))
                return false;
        }
    TContourMSIList R(fTimeout);
    buildElementaryContours(L, R);
    for (TContourMSI *region : R.ContourList)
        collapseTinyPieces(region);
    R.RemoveEqualContours();
    R.ClassifyElementaryContours(L);
    R.ApplyOperation(aOperation);
    R.AddToContours(OutlineContours);
    finishResult();
    R.Clear();
    L.Clear();
    return true;
}

TPointLocation TContourMSIManager::locationOf(const TContourMSI *aContour, const TContourMSI &aOther, int aIndex)
{
    const int a = fInputs ? fInputs->IndexOf(aContour) : -1;
    const int b = a >= 0 ? fInputs->IndexOf(&aOther) : -1;
    if (b < 0)
        return aContour->PointLocationHalfWayAfterPoint(aOther, aIndex);
    const std::uint64_t key = (std::uint64_t(std::uint32_t(a)) << 44) ^ (std::uint64_t(std::uint32_t(b)) << 24) ^
                              std::uint64_t(std::uint32_t(aOther.RealIndex(aIndex)));
    const auto it = fLocations.find(key);
    if (it != fLocations.end())
        return it->second;
    const TPointLocation r = aContour->PointLocationHalfWayAfterPoint(aOther, aIndex);
    fLocations.emplace(key, r);
    return r;
}

void TContourMSIManager::buildElementaryContours(TContourMSIList &aContours, TContourMSIList &aResult)
{
    // The input contours stay as they are while the regions are built.
    struct TInputsScope {
        TContourMSIManager &m;
        TInputsScope(TContourMSIManager &aManager, const TContourMSIList &aInputs) : m(aManager)
        {
            m.fInputs = &aInputs;
            m.fLocations.clear();
        }
        ~TInputsScope()
        {
            m.fInputs = nullptr;
            m.fLocations.clear();
        }
    } scope(*this, aContours);
    for (int x = 0; x < aContours.GetCount(); ++x) {
        TContourMSI *X = aContours.Get(x);
        TContourMSIList P(fTimeout);
        bool touched = false;
        for (int k = 0; k < X->Count(); ++k) {
            TTrueTypePointMSI *p = X->P(k);
            for (int ci = 0; ci < p->CrossContourPointList.GetCount(); ++ci) {
                TContourMSI *Y = p->CrossContourPointList.Get(ci)->Contour;
                if (Y == X || X->TheProcessedContours.Contains(Y))
                    continue;
                CheckTimeout();
                if (walkElementaryContour(X, Y, P, true, k, new TContourMSI(fBezierCurve)))
                    touched = true;
            }
        }
        while (P.GetCount() > 0) {
            if (P.GetCount() > kMaxPendingRegions)
                failTooComplex("E8131");
            TContourMSI *Z = P.Get(0);
            bool walked = false;
            for (int k = 0; k < Z->Count(); ++k) {
                CheckTimeout();
                TTrueTypePointMSI *p = Z->P(k);
                if (!p->HasConnections())
                    continue;
                TContourMSI *Y = p->CrossContourPointList.Get(0)->Contour;
                if (Y == Z || Z->TheProcessedContours.Contains(Y))
                    continue;
                if (walkElementaryContour(Z, Y, P, true, k, new TContourMSI(fBezierCurve)))
                    walked = true;
            }
            if (!walked)
                aResult.Add(Z);
            P.Delete(0);
            P.RemoveEqualContours();
        }
        if (!touched) {
            auto *copy = new TContourMSI(X->BezierCurve());
            aResult.Add(copy);
            copy->ListCopy(*X);
        }
    }
}

// Traces one region from C at aStart, turning into O at a crossing and back.
// Out is either handed to P or freed here.
bool TContourMSIManager::walkElementaryContour(TContourMSI *C, TContourMSI *O, TContourMSIList &P, bool aSkip,
                                               int aStart, TContourMSI *Out)
{
    std::unique_ptr<TContourMSI> guard(Out);
    Out->TheProcessedContours.ListCopy(C->TheProcessedContours);
    Out->TheProcessedContours.Add(O);
    if (C->Count() == 0 || O->Count() == 0)
        return false;
    int cur = C->RealIndex(aStart);
    bool skip = aSkip;
    bool result = false;
    int steps = 0;
    const int stepLimit = 4 * (C->Count() + O->Count()) + 64;
    auto secondToLast = [&]() -> TTrueTypePointMSI * { return Out->Count() >= 2 ? Out->P(Out->Count() - 2) : nullptr; };
    auto close = [&]() {
        guard.release();
        P.Add(Out);
        return true;
    };

    for (;;) {
        if (++steps > stepLimit)
            return false;
        if ((steps & 255) == 0)
            CheckTimeout();
        // Step 2: add the current point of C.
        TTrueTypePointMSI *p = C->P(cur);
        if (Out->Count() == 0) {
            Out->Add(p);
        } else if (Out->Count() >= 2 && p->OnCurve && p->IsEqual(*secondToLast())) {
            return false;
        } else if (p->IsEqual(*Out->Last())) {
            if (!p->OnCurve)
                Out->Add(p);
        } else {
            Out->Add(p);
        }
        // Step 3: where may the walk turn into O?
        TContourMSI *D = nullptr;
        int j = -1;
        bool backward = false;
        if (p->HasConnections() && !skip) {
            for (const auto &conn : p->CrossContourPointList.TheList) {
                if (conn->Contour != O)
                    continue;
                const int jj = O->IndexOf(conn->Point);
                if (jj < 0)
                    continue;
                const TPointLocation lp = locationOf(C, *O, O->PreviousIndex(jj));
                const TPointLocation ln = locationOf(C, *O, jj);
                const bool chosen = D != nullptr;
                if (lp == plInside && ln == plInside) {
                    if (chosen)
                        failTooComplex("E8132");
                    D = O, j = jj;
                    const TTrueTypePointMSI *ref = secondToLast() ? secondToLast() : Out->Last();
                    backward = dist2(ref->Coordinate, O->RealPoint(jj - 1)->Coordinate) <
                               dist2(ref->Coordinate, O->RealPoint(jj + 1)->Coordinate);
                } else if (lp == plInside && !chosen) {
                    D = O, j = jj, backward = true;
                } else if (ln == plInside && !chosen) {
                    D = O, j = jj, backward = false;
                } else if (lp != plInside && ln != plInside && chosen) {
                    failTooComplex("E8132");
                }
            }
        }
        if (!D) {
            // Step 4.
            cur = C->NextIndex(cur);
            skip = false;
        } else {
            // Step 5: along D until the walk comes back to C.
            result = true;
            skip = true;
            TContourMSI *C2 = D;
            int j2 = j;
            for (;;) {
                if (++steps > stepLimit)
                    return false;
                if ((steps & 255) == 0)
                    CheckTimeout();
                TTrueTypePointMSI *q = C2->P(j2);
                bool back = false;
                if (q->HasConnections() && !skip && C->GetIndexOfEqualPoint(*C2, j2, true) >= 0) {
                    for (const auto &conn : q->CrossContourPointList.TheList) {
                        TContourMSI *E = conn->Contour;
                        const bool lpIn = locationOf(E, *C2, C2->PreviousIndex(j2)) == plInside;
                        const bool lnIn = locationOf(E, *C2, j2) == plInside;
                        if (lpIn != lnIn) {
                            const int idx = C->GetIndexOfEqualPointByPoint(*conn->Point);
                            if (idx < 0)
                                return false;
                            back = true;
                            cur = idx;
                            break;
                        }
                    }
                }
                if (q->IsEqual(*Out->First()))
                    return close();
                if (back) {
                    skip = true;
                } else {
                    j2 = backward ? C2->PreviousIndex(j2) : C2->NextIndex(j2);
                    skip = false;
                }
                if (Out->Count() > C->Count() + O->Count())
                    return false;
                if (Out->Count() >= 2 && q->IsEqual(*secondToLast()))
                    return false;
                if (!q->IsEqual(*Out->Last()))
                    Out->Add(q);
                if (back)
                    break;
            }
        }
        // Step 6.
        TTrueTypePointMSI *next = C->P(cur);
        if (Out->Count() > kMaxWalkPoints)
            return false;
        if (next->IsEqual(*Out->First())) {
            if (result)
                return close();
            return false;
        }
    }
}

// ---------------------------------------------------------------------------
// Region lists

void TContourMSIList::RemoveEqualContours()
{
    for (int i = GetCount() - 1; i >= 1; --i) {
        if (i >= GetCount())
            continue;
        TContourMSI *c = Get(i);
        for (int k = i - 1; k >= 0; --k)
            if (Get(k)->IsEqual(*c)) {
                Delete(k);
                --i;
            }
    }
}

void TContourMSIList::ClassifyElementaryContours(const TContourMSIList &aOriginals)
{
    for (TContourMSI *e : ContourList)
        e->IsValidElementaryContour = false;
    for (int e = GetCount() - 1; e >= 0; --e) {
        TContourMSI *E = Get(e);
        bool covered = false, allApart = true;
        int sum = 0;
        TContourMSI *equal = nullptr;
        for (TContourMSI *O : aOriginals.ContourList) {
            CheckTimeout();
            const TOverlapStatus s = E->OverlapStatus(*O);
            if (s == osEqual || s == osInside) {
                covered = true;
                sum += directionValue(O);
                if (s == osEqual)
                    equal = O;
            }
            if (s != osNotOverlapping)
                allApart = false;
        }
        if (covered || allApart) {
            E->IsValidElementaryContour = true;
            E->UnitedDirection = sum;
            E->ElementDepth = 1;
            if (equal) {
                equal->IsValidElementaryContour = true;
                equal->ElementDepth = 1;
            }
        }
    }
    for (int e = GetCount() - 1; e >= 0; --e)
        if (!Get(e)->IsValidElementaryContour)
            Delete(e);
}

void TContourMSIList::CalculateElementDepth2()
{
    for (TContourMSI *c : ContourList) {
        int depth = 0;
        for (TContourMSI *o : ContourList) {
            if (o == c)
                continue;
            CheckTimeout();
            const TOverlapStatus s = c->OverlapStatus(*o);
            if (s == osEqual || s == osInside)
                ++depth;
        }
        c->ElementDepth2 = depth;
    }
}

TContourMSI *TContourMSIList::GetParentContour(const TContourMSI *X) const
{
    TContourMSI *candidate = nullptr;
    for (int q = GetCount() - 1; q >= 0; --q) {
        TContourMSI *Q = Get(q);
        if (Q == X || X->OverlapStatus(*Q) != osInside)
            continue;
        if (!candidate || Q->OverlapStatus(*candidate) == osInside)
            candidate = Q;
    }
    return candidate;
}

void TContourMSIList::ApplyOperation(int aOperation)
{
    TContourMSIList S(fTimeout);
    S.ListCopy(*this);
    for (int i = S.GetCount() - 1; i >= 0; --i) {
        const int u = S.Get(i)->UnitedDirection;
        if ((aOperation == opIntersection && u >= -1 && u <= 1) || (aOperation == opExclusion && (u < -1 || u > 1)))
            S.Delete(i);
    }
    S.CalculateElementDepth2();
    for (TContourMSI *c : S.ContourList)
        if (c->ContourDirection() == cdCounterClockwise)
            c->ChangeDirection();
    int maxDepth = 0;
    for (TContourMSI *c : S.ContourList)
        maxDepth = std::max(maxDepth, c->ElementDepth2);
    for (int d = maxDepth; d >= 0; --d) {
        for (int group = -1; group <= 1; ++group) {
            TContourMSIList T(fTimeout);
            for (int i = S.GetCount() - 1; i >= 0; --i) {
                TContourMSI *c = S.Get(i);
                if (c->ElementDepth2 == d && sign(c->UnitedDirection) == group) {
                    T.Add(c);
                    S.Delete(i);
                }
            }
            std::reverse(T.ContourList.begin(), T.ContourList.end());
            T.JoinContours();
            S.Append(T);
        }
    }
    for (int i = 0; i < S.GetCount(); ++i)
        for (int j = i + 1; j < S.GetCount(); ++j) {
            TContourMSI *a = S.Get(i), *b = S.Get(j);
            if (a->ElementDepth2 >= 0 && b->ElementDepth2 >= 0 && a->IsEqual(*b)) {
                if (b->ElementDepth2 < a->ElementDepth2)
                    b->ElementDepth2 = -1;
                else
                    a->ElementDepth2 = -1;
            }
        }
    auto deleteMarked = [&S]() {
        for (int i = S.GetCount() - 1; i >= 0; --i)
            if (S.Get(i)->ElementDepth2 < 0)
                S.Delete(i);
    };
    deleteMarked();
    S.CalculateElementDepth2();
    maxDepth = 0;
    for (TContourMSI *c : S.ContourList)
        maxDepth = std::max(maxDepth, c->ElementDepth2);
    // A filled region runs the way its winding sum says (positive clockwise,
    // negative counter-clockwise); a hole runs against the region around it.
    // Both fill the same under the non-zero rule, and a clockwise cubic input
    // stays clockwise: bringing the font's convention is the direction
    // correction's task, not this one's.
    auto orient = [](TContourMSI *X, TContourDirection aWanted) {
        if (X->ContourDirection() == (aWanted == cdClockwise ? cdCounterClockwise : cdClockwise))
            X->ChangeDirection();
    };
    auto orientByOwnSum = [&](TContourMSI *X) {
        if (X->UnitedDirection == 0)
            X->ElementDepth2 = -1;
        else
            orient(X, X->UnitedDirection > 0 ? cdClockwise : cdCounterClockwise);
    };
    for (int i = S.GetCount() - 1; i >= 0; --i)
        if (S.Get(i)->ElementDepth2 == 0)
            orientByOwnSum(S.Get(i));
    deleteMarked();
    for (int d = 1; d <= maxDepth; ++d) {
        for (int i = S.GetCount() - 1; i >= 0; --i) {
            TContourMSI *X = S.Get(i);
            if (X->ElementDepth2 != d)
                continue;
            TContourMSI *parent = S.GetParentContour(X);
            if (!parent || parent->UnitedDirection == 0)
                orientByOwnSum(X);
            else if (X->UnitedDirection == 0)
                orient(X, parent->UnitedDirection > 0 ? cdCounterClockwise : cdClockwise);
            else
                X->ElementDepth2 = -1;
        }
        deleteMarked();
    }
    ListCopy(S);
}

namespace {

// Walks from K at x, jumping to H where the next edge is one that H runs the
// other way. A loop, not a recursion: the walk may be long. True when it
// jumped at least once.
bool joinWalk(TContourMSI *K, int x, bool switched, TContourMSI *N, TContourMSI *H)
{
    int steps = 0;
    bool jumped = false;
    for (;;) {
        TTrueTypePointMSI *p = K->P(x);
        ++steps;
        if (steps > N->Count() + 100)
            return jumped;
        if (steps > kMaxJoinSteps)
            throw Exception(QStringLiteral("Operation failed, contours too complex. [Error E8137]"));
        if (N->Count() >= 2 && p->IsEqual(*N->First()))
            return jumped;
        N->Add(p);
        p->AlreadyWalked = 1;
        const int b = H->GetIndexOfEqualPoint(*K, x, true);
        const int xn = K->NextIndex(x);
        const int c = H->GetIndexOfEqualPoint(*K, xn, false);
        if (b >= 0 && c >= 0 && !switched && mod(b - c, H->Count()) == 1) {
            std::swap(K, H);
            x = b;
            switched = true;
            jumped = true;
        } else {
            x = xn;
            switched = false;
        }
    }
}

// Cuts N into simple loops at its repeated on-curve points and adds them to T.
void splitAtRepeatedPoints(TContourMSIList &T, TContourMSI *N0, TContourMSI *R)
{
    std::vector<TContourMSI *> work{N0};
    const TContourDirection rDir = R->ContourDirection();
    while (!work.empty()) {
        TContourMSI *N = work.back();
        work.pop_back();
        bool split = true;
        while (split) {
            split = false;
            for (int i = 0; i < N->Count() && !split; ++i) {
                if (!N->P(i)->OnCurve)
                    continue;
                int j = N->GetIndexOfEqualPoint(*N, i, true);
                if (j < 0)
                    continue;
                if (j < i)
                    std::swap(i, j);
                auto *piece = new TContourMSI(N->BezierCurve());
                piece->UnitedDirection = N->UnitedDirection;
                piece->ElementDepth = N->ElementDepth;
                piece->ElementDepth2 = N->ElementDepth2;
                for (int k = j; k != i; k = N->NextIndex(k))
                    piece->Add(N->P(k));
                TContourMSI keep(N->BezierCurve());
                for (int k = i; k < j; ++k)
                    keep.Add(N->P(k));
                N->BasicCopy(keep);
                if (piece->ContourDirection() != rDir)
                    piece->UnitedDirection = R->UnitedDirection == 0 ? 1 : 0;
                work.push_back(piece);
                split = true;
            }
        }
        const TContourDirection nDir = N->ContourDirection();
        if (rDir != cdUnknown && nDir != cdUnknown && rDir != nDir)
            N->UnitedDirection = R->UnitedDirection == 0 ? 1 : 0;
        T.Add(N);
    }
}

bool joinAlongSharedEdges(TContourMSIList &T, TContourMSI *A, TContourMSI *B)
{
    bool result = false;
    const int n = A->Count();
    const int m = B->Count();
    for (int i = 0; i < n && i < A->Count(); ++i) {
        T.CheckTimeout();
        if (!A->P(i)->OnCurve)
            continue;
        const int k = B->GetIndexOfEqualPoint(*A, i, true);
        if (k < 0)
            continue;
        const int k1 = B->GetIndexOfEqualPoint(*A, A->NextIndex(i), false);
        if (k1 < 0 || mod(k - k1, m) != 1 || B->P(k)->AlreadyWalked != 0)
            continue;
        const int k0 = B->GetIndexOfEqualPoint(*A, A->PreviousIndex(i), false);
        if (k0 >= 0 && mod(k0 - k, m) == 1)
            continue;
        auto N = std::make_unique<TContourMSI>(A->BezierCurve());
        N->UnitedDirection = sign(A->UnitedDirection);
        N->ElementDepth = A->ElementDepth;
        N->ElementDepth2 = A->ElementDepth2;
        if (joinWalk(B, k, true, N.get(), A)) {
            splitAtRepeatedPoints(T, N.release(), A);
            result = true;
        }
    }
    return result;
}

bool joinPair(TContourMSIList &T, TContourMSI *A, TContourMSI *B)
{
    for (TTrueTypePointMSI *p : *A)
        p->AlreadyWalked = 0;
    for (TTrueTypePointMSI *p : *B)
        p->AlreadyWalked = 0;
    if (A->Count() < 2 || B->Count() < 2)
        return false;
    const bool r1 = joinAlongSharedEdges(T, A, B);
    const bool r2 = joinAlongSharedEdges(T, B, A);
    return r1 || r2;
}

} // namespace

void TContourMSIList::JoinContours()
{
    if (GetCount() == 0)
        return;
    for (int x = GetCount() - 1; x >= 0; --x) {
        TContourMSIList T(fTimeout);
        TContourMSI *X = Get(x);
        if (joinPair(T, X, X)) {
            Delete(x);
            Append(T);
        }
    }
    TContourMSIList finished(fTimeout);
    while (GetCount() > 1) {
        CheckTimeout();
        const int x = GetCount() - 1;
        TContourMSI *X = Get(x);
        bool matched = false;
        for (int y = x - 1; y >= 0 && !matched; --y) {
            TContourMSI *Y = Get(y);
            TContourMSIList T(fTimeout);
            if (X->IsEqual(*Y) && X->ContourDirection() != Y->ContourDirection()) {
                Delete(x);
                matched = true;
            } else if (joinPair(T, X, Y)) {
                Delete(x);
                Delete(y);
                Append(T);
                matched = true;
            }
        }
        if (!matched) {
            finished.Add(X);
            Delete(x);
        }
    }
    Append(finished);
}

// ---------------------------------------------------------------------------
// The knife

int TContourMSIList::GetLocationUnitedDirection(const TCoordinatePoint &TheLocation) const
{
    int sum = 0;
    for (int i = GetCount() - 1; i >= 0; --i) {
        TContourMSI *c = Get(i);
        if (c->PointInContour(TheLocation.X, TheLocation.Y))
            sum += directionValue(c);
    }
    return sum;
}

bool TContourMSIList::PerformCutThroughContours(const TLineDouble &TheCutLine, TContourMSIList &TheNewContourMSIList)
{
    TContourMSIList holder(fTimeout);
    auto *K = new TContourMSI(bcQuadraticTTF);
    holder.Add(K);
    K->AddNewPoint(TheCutLine[0], true);
    K->AddNewPoint(TheCutLine[1], true);
    for (int i = GetCount() - 1; i >= 0; --i) {
        TContourMSI *C = Get(i);
        if (!PrepairConnectionsBetweenTwoContours(K, C, TContourMSIList::SelfCrossingPointBound(C->Count()), true))
            return false;
    }
    std::vector<TContourMSI *> cut;
    for (TContourMSI *c : ContourList)
        if (c->NumberOfConnectionsWithContour(K) > 0)
            cut.push_back(c);
    for (std::size_t b = 1; b < cut.size(); ++b)
        for (std::size_t a = 0; a < b; ++a) {
            CheckTimeout();
            if (cut[b]->OverlapStatus(*cut[a]) == osOverlapping)
                throw Exception(kIntersectingContours);
        }
    if (K->Count() > 1) {
        if (!K->Last()->HasConnections())
            K->Delete(K->Count() - 1);
        if (K->Count() > 0 && !K->First()->HasConnections())
            K->Delete(0);
    }
    bool result = false;
    for (int i = GetCount() - 1; i >= 0; --i)
        if (CutThroughContour(i, K, TheNewContourMSIList))
            result = true;
    return result;
}

bool TContourMSIList::CutThroughContour(int Index, TContourMSI *K, TContourMSIList &TheNewContourMSIList)
{
    TContourMSI *C = Get(Index);
    if (C->Count() == 0)
        return false;
    bool anyConnection = false;
    for (const TTrueTypePointMSI *p : *C)
        if (p->HasConnections())
            anyConnection = true;
    auto findStart = [&](int from) {
        if (K->Count() == 0)
            return -1;
        for (int i = from; i < C->Count(); ++i) {
            const TTrueTypePointMSI *p = C->P(i);
            if (p->HasConnections() && p->AlreadyWalked < 2 * p->CrossContourPointList.GetCount())
                return i;
        }
        return -1;
    };
    for (int start = findStart(0); start >= 0; start = findStart(start + 1)) {
        auto *P = new TContourMSI(C->BezierCurve());
        TheNewContourMSIList.Add(P);
        TContourMSI *cur = C;
        int idx = start;
        bool forward = true;
        int inside = 0;
        bool backAtStart = false;
        int met = 0;
        int lastK = -1;
        for (;;) {
            if ((P->Count() & 255) == 0)
                CheckTimeout();
            TTrueTypePointMSI *p = cur->P(idx);
            P->Add(p);
            ++p->AlreadyWalked;
            if (P->Count() > 1 && p->HasConnections()) {
                TCrossContourPointItem *conn = nullptr;
                for (const auto &item : p->CrossContourPointList.TheList)
                    if (item->Contour == C) {
                        conn = item.get();
                        break;
                    }
                if (!conn)
                    conn = p->CrossContourPointList.TheList.back().get();
                TContourMSI *D = conn->Contour;
                const int j = D == K || D == C || Contains(D) ? D->IndexOf(conn->Point) : -1;
                ++met;
                if (j >= 0 && D == K) {
                    const int kLast = K->Count() - 1;
                    const TCoordinatePoint before = j == 0 ? TCoordinatePoint{} : midPoint(K->P(j - 1)->Coordinate, K->P(j)->Coordinate);
                    const TCoordinatePoint after = j == kLast ? TCoordinatePoint{} : midPoint(K->P(j)->Coordinate, K->P(j + 1)->Coordinate);
                    const int wb = j == 0 ? 0 : GetLocationUnitedDirection(before);
                    const int wa = j == kLast ? 0 : GetLocationUnitedDirection(after);
                    const bool skipped = met > 1 && met % 2 == 1 &&
                                         ((j == 0 && (lastK == 1 || lastK == -1)) ||
                                          (j == kLast && std::abs(lastK - j) == 1));
                    if (!skipped) {
                        bool onK = false;
                        if (wb == 0 && wa != 0) {
                            onK = true, forward = true;
                        } else if (wb != 0 && wa == 0) {
                            onK = true, forward = false;
                        } else if (wb != 0 && wa != 0) {
                            if (C->PointInContour(before.X, before.Y))
                                onK = true, forward = false;
                            if (C->PointInContour(after.X, after.Y))
                                onK = true, forward = true;
                        }
                        if (onK) {
                            cur = K;
                            idx = j;
                            if (idx == 0)
                                forward = true;
                            else if (idx == kLast)
                                forward = false;
                        }
                        if (p->IsEqual(*P->First()))
                            backAtStart = true;
                        lastK = j;
                    }
                } else if (j >= 0) {
                    if (D == C) {
                        cur = C, idx = j, forward = true;
                    } else if (backAtStart) {
                        cur = D, idx = j, forward = true;
                    } else if (!C->PointInContour(p->Coordinate.X, p->Coordinate.Y) || p == K->First() ||
                               p == K->Last()) {
                        cur = D, idx = j, forward = true;
                    } else {
                        ++inside;
                    }
                }
            }
            TTrueTypePointMSI *here = cur->P(idx);
            ++here->AlreadyWalked;
            const bool onC = cur == C;
            idx = forward ? cur->NextIndex(idx) : cur->PreviousIndex(idx);
            if (cur == K)
                lastK = idx;
            if (P->Count() > kMaxWalkPoints) {
                inside = 2;
                break;
            }
            if (inside > 1)
                break;
            if (P->Count() >= 2 && onC && here->IsEqual(*P->First()))
                break;
        }
        if (inside > 1)
            TheNewContourMSIList.Delete(TheNewContourMSIList.IndexOf(P));
    }
    if (!anyConnection) {
        auto *copy = new TContourMSI(C->BezierCurve());
        TheNewContourMSIList.Add(copy);
        copy->ListCopy(*C);
        return false;
    }
    return true;
}

bool TContourMSIManager::CutThroughContours(TOutlineContours &aSource, const TLineDouble &aCutLine)
{
    if (aSource.Count() == 0)
        return false;
    checkInput(aSource);
    for (const TCoordinatePoint &p : aCutLine)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::fabs(p.X) > kMaxCoordinate ||
            std::fabs(p.Y) > kMaxCoordinate)
            failTooComplex("E8131");
    removeRedundantPoints(aSource);
    TContourMSIList L(fTimeout);
    for (int i = 0; i < aSource.Count(); ++i) {
        const TContour *c = aSource.Items(i);
        if (c->Count() < 1)
            continue;
        auto *w = new TContourMSI(fBezierCurve);
        L.Add(w);
        w->Assign(*c);
    }
    TContourMSIList N(fTimeout);
    const bool r = L.PerformCutThroughContours(aCutLine, N);
    N.AddToContours(OutlineContours);
    finishResult();
    return r;
}

bool TContourMSIManager::CutThroughContour(TContour &aSource, const TLineDouble &aCutLine)
{
    if (aSource.Count() < 2)
        return false;
    aSource.RemoveRedundantPoints(false, false, 0, 0);
    if (aSource.Count() < 2)
        return false;
    TOutlineContours one;
    one.AddDuplicateFrom(aSource);
    return CutThroughContours(one, aCutLine);
}

} // namespace vt
