// Overlap removal, intersection and exclusion by boundary tracing: all
// crossings are inserted and connected, which cuts every contour into pieces
// that each lie wholly inside or outside every other contour. A piece gets
// the winding of the input on both its sides; it belongs to the result where
// the operation fills one side and not the other, turned so that a region of
// positive winding runs clockwise and one of negative winding
// counter-clockwise (holes thus run against the region around them). Pieces
// that lie on one another (shared edges) count once, and the kept pieces are
// linked into contours where they meet.
// The knife at the end of the file cuts contours along a line.
#include "model/outlines/ContourMSIManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace vt {

namespace {

const QString kTooComplex = QStringLiteral("Operation failed: too many or too complex contours. [Error %1]");
const QString kIntersectingContours =
    QStringLiteral("This operation is not allowed on intersecting contours. Please change the contours so they no "
                   "longer overlap, and try again. [Error E8138]");

constexpr int kMaxWalkPoints = 20500;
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
    traceBoundaries(L, aOperation, R);
    R.AddToContours(OutlineContours);
    finishResult();
    R.Clear();
    L.Clear();
    return true;
}

// ---------------------------------------------------------------------------
// Boundary tracing

namespace {

// A piece that never gets farther than this from its start is of no size and
// its ends are one place: a curve grazing another contour crosses it twice a
// few millionths apart, and three curves through one point cross in a tiny
// triangle of three crossings; no sample on such a piece tells its side.
constexpr double kSamePlace = 0.05;
// A sample closer than this to another contour lies on it (a shared edge).
constexpr double kOnContour = 0.001;
// Samples closer than this to another contour leave their side to rounding;
// a sample farther along the piece is asked instead.
constexpr double kClearance = 0.05;

TCoordinatePoint segmentPointAt(const TContourMSISegment &s, double t)
{
    switch (s.SegmentType) {
    case stLine: return {s.fPoint1.X + (s.fPoint2.X - s.fPoint1.X) * t, s.fPoint1.Y + (s.fPoint2.Y - s.fPoint1.Y) * t};
    case stQuadratic: return QuadraticPointAt(s.Quadratic(), t);
    case stCubic: return CubicPointAt(s.Cubic(), t);
    default: return s.fPoint1;
    }
}

// Union-find over the places where pieces start and end.
class TPlaces {
public:
    int Add()
    {
        fParent.push_back(int(fParent.size()));
        return fParent.back();
    }
    int Find(int a)
    {
        while (fParent[a] != a)
            a = fParent[a] = fParent[fParent[a]];
        return a;
    }
    void Join(int a, int b) { fParent[Find(a)] = Find(b); }

private:
    std::vector<int> fParent;
};

// One run of an input contour from a crossing to the next (or the whole
// contour when it crosses nothing): everything along it lies on one side of
// every other contour, so one winding on each side holds for all of it.
struct TPiece {
    TContourMSI *Source = nullptr;
    int First = 0;       // index in Source of its first point
    int Length = 0;      // steps to its last point (Source's count for a whole contour)
    int Start = -1;      // places (-1 for a whole contour that crosses nothing)
    int End = -1;
    bool Dropped = false; // of no size: its ends are one place
    std::vector<TCoordinatePoint> Samples; // on the piece, longest segments first
    TCoordinatePoint Head, Tail;            // directions leaving its start, reaching its end
    int Group = -1;                         // pieces lying on one another share a group
};

// Cuts every input contour at its crossings. Crossing points of different
// contours that are connected, or lie at exactly one place, share a place.
std::vector<TPiece> collectPieces(TContourMSIList &L)
{
    TPlaces places;
    std::unordered_map<const TTrueTypePointMSI *, int> placeOf;
    std::map<std::pair<double, double>, int> placeAt;
    auto placeFor = [&](const TTrueTypePointMSI *p) {
        auto it = placeOf.find(p);
        if (it != placeOf.end())
            return it->second;
        const int id = places.Add();
        placeOf.emplace(p, id);
        auto [at, fresh] = placeAt.emplace(std::make_pair(p->Coordinate.X, p->Coordinate.Y), id);
        if (!fresh)
            places.Join(id, at->second);
        return id;
    };
    std::vector<TPiece> pieces;
    for (const auto &holder : L.ContourList) {
        TContourMSI *C = holder.get();
        const int n = C->Count();
        if (n < 2)
            continue;
        std::vector<int> crossings;
        for (int i = 0; i < n; ++i)
            if (C->P(i)->OnCurve && C->P(i)->HasConnections())
                crossings.push_back(i);
        auto addPiece = [&](int first, int length, int start, int end) {
            TPiece piece;
            piece.Source = C, piece.First = first, piece.Length = length, piece.Start = start, piece.End = end;
            pieces.push_back(std::move(piece));
        };
        if (crossings.empty()) {
            int first = 0;
            while (first < n && !C->P(first)->OnCurve)
                ++first;
            addPiece(first == n ? 0 : first, n, -1, -1);
            continue;
        }
        for (std::size_t k = 0; k < crossings.size(); ++k) {
            const int a = crossings[k], b = crossings[(k + 1) % crossings.size()];
            addPiece(a, crossings.size() == 1 ? n : (b - a + n) % n, placeFor(C->P(a)), placeFor(C->P(b)));
        }
    }
    for (const auto &C : L.ContourList)
        for (TTrueTypePointMSI *p : *C)
            if (p->OnCurve)
                for (const auto &conn : p->CrossContourPointList.TheList)
                    if (conn->Point->OnCurve)
                        places.Join(placeFor(p), placeFor(conn->Point));

    for (TPiece &piece : pieces) {
        const TContourMSI *C = piece.Source;
        // Samples at the middle of each segment, then at its quarters, the
        // longest segments first; the ends of the piece and their directions.
        std::vector<std::pair<double, TContourMSISegment>> segments;
        double reach = 0;
        const TCoordinatePoint origin = C->RealPoint(piece.First)->Coordinate;
        for (int s = 0; s < piece.Length;) {
            int index = C->RealIndex(piece.First + s);
            const int before = index;
            const TContourMSISegment seg = C->GetSegment(index);
            const int step = std::max(1, (index - before + C->Count()) % C->Count());
            if (seg.SegmentType >= stLine) {
                segments.emplace_back(TIntersecting::DistanceBetweenPoints(seg.Point1(), seg.LastPoint()) +
                                          TIntersecting::DistanceBetweenPoints(seg.Point1(), seg.Point2()),
                                      seg);
            }
            s += step;
        }
        std::stable_sort(segments.begin(), segments.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const double t : {0.5, 0.25, 0.75})
            for (std::size_t k = 0; k < segments.size() && k < 4; ++k)
                piece.Samples.push_back(segmentPointAt(segments[k].second, t));
        const TCoordinatePoint last = C->RealPoint(piece.First + piece.Length)->Coordinate;
        for (int s = 1; s <= piece.Length; ++s)
            reach = std::max(reach, TIntersecting::DistanceBetweenPoints(origin, C->RealPoint(piece.First + s)->Coordinate));
        if (piece.Start >= 0 && reach < kSamePlace) {
            piece.Dropped = true;
            places.Join(piece.Start, piece.End);
        }
        for (int s = 1; s <= piece.Length; ++s) {
            const TCoordinatePoint q = C->RealPoint(piece.First + s)->Coordinate;
            if (!q.IsEqual(origin)) {
                piece.Head = {q.X - origin.X, q.Y - origin.Y};
                break;
            }
        }
        for (int s = piece.Length - 1; s >= 0; --s) {
            const TCoordinatePoint q = C->RealPoint(piece.First + s)->Coordinate;
            if (!q.IsEqual(last)) {
                piece.Tail = {last.X - q.X, last.Y - q.Y};
                break;
            }
        }
    }
    for (TPiece &piece : pieces)
        if (piece.Start >= 0)
            piece.Start = places.Find(piece.Start), piece.End = places.Find(piece.End);
    return pieces;
}

// Where a piece lies against another contour: the first sample clear of it
// tells; a piece all of whose samples lie on it runs along it.
TPointLocation pieceLocation(const TPiece &aPiece, const TContourMSI &aOther)
{
    const TDoubleRect box = aOther.ControlBox();
    bool allOn = true;
    for (const TCoordinatePoint &p : aPiece.Samples) {
        if (p.X < box.Left - kClearance || p.X > box.Right + kClearance || p.Y < box.Top - kClearance ||
            p.Y > box.Bottom + kClearance)
            return plOutside;
        if (!aOther.PointOnContour(p, kClearance))
            return aOther.PointInContour(p.X, p.Y) ? plInside : plOutside;
        if (allOn && !aOther.PointOnContour(p, kOnContour))
            allOn = false;
    }
    if (aPiece.Samples.empty())
        return plOutside;
    if (allOn)
        return plOnContour;
    const TCoordinatePoint &p = aPiece.Samples.front();
    return aOther.PointInContour(p.X, p.Y) ? plInside : plOutside;
}

} // namespace

// The boundary of what the operation keeps: every piece whose two sides the
// operation fills differently, turned so that a region of positive winding
// lies on its right (runs clockwise) and one of negative winding on its left;
// pieces that lie on one another count once. The pieces are then linked into
// closed contours at the places where they meet.
void TContourMSIManager::traceBoundaries(TContourMSIList &L, TMSIOperation aOperation, TContourMSIList &aResult)
{
    std::vector<TPiece> pieces = collectPieces(L);
    auto fillOf = [aOperation](int w) {
        const bool filled = aOperation == opIntersection ? std::abs(w) >= 2
                            : aOperation == opExclusion  ? std::abs(w) == 1
                                                         : w != 0;
        return filled ? sign(w) : 0;
    };
    // The boundary pieces, each with its direction and the sign of the region it bounds.
    struct TEdge {
        int Piece;
        bool Reversed;
        int Fill;
        bool Used = false;
        int From(const std::vector<TPiece> &p) const { return Reversed ? p[Piece].End : p[Piece].Start; }
        int To(const std::vector<TPiece> &p) const { return Reversed ? p[Piece].Start : p[Piece].End; }
    };
    std::vector<TEdge> edges;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        TPiece &piece = pieces[i];
        if (piece.Dropped || piece.Group >= 0)
            continue;
        CheckTimeout();
        // Pieces of other contours that run along this one between the same places.
        std::vector<int> members{int(i)};
        int base = 0;
        for (const auto &holder : L.ContourList) {
            TContourMSI *O = holder.get();
            if (O == piece.Source)
                continue;
            const TPointLocation where = pieceLocation(piece, *O);
            if (where == plInside) {
                base += directionValue(O);
                continue;
            }
            if (where == plOutside)
                continue;
            int twin = -1;
            for (std::size_t k = 0; k < pieces.size() && twin < 0; ++k) {
                const TPiece &q = pieces[k];
                if (q.Source != O || q.Dropped || q.Group >= 0)
                    continue;
                const bool samePlaces = (q.Start == piece.Start && q.End == piece.End) ||
                                        (q.Start == piece.End && q.End == piece.Start);
                if (samePlaces && !q.Samples.empty() && piece.Source->PointOnContour(q.Samples.front(), kOnContour))
                    twin = int(k);
            }
            if (twin >= 0)
                members.push_back(twin);
            else if (O->PointInContour(piece.Samples.front().X, piece.Samples.front().Y))
                base += directionValue(O);
        }
        int right = base, left = base;
        for (const int m : members) {
            TPiece &member = pieces[m];
            member.Group = int(i);
            const int d = directionValue(member.Source);
            bool same = member.Start == piece.Start;
            if (member.Start < 0 || member.Start == member.End)
                same = member.Source->ContourDirection() == piece.Source->ContourDirection();
            // A clockwise contour has its inside on its right.
            const bool insideRight = (d > 0) == same;
            (insideRight ? right : left) += d;
        }
        const int fillRight = fillOf(right), fillLeft = fillOf(left);
        if (fillRight == fillLeft)
            continue;
        if (fillRight != 0)
            edges.push_back({int(i), fillRight < 0, fillRight});
        if (fillLeft != 0)
            edges.push_back({int(i), fillLeft > 0, fillLeft});
    }

    std::unordered_multimap<int, int> leaving;
    for (std::size_t e = 0; e < edges.size(); ++e)
        if (pieces[edges[e].Piece].Start >= 0)
            leaving.emplace(edges[e].From(pieces), int(e));
    auto direction = [&](const TEdge &e, bool aLeaving) {
        const TPiece &p = pieces[e.Piece];
        TCoordinatePoint d = aLeaving == e.Reversed ? p.Tail : p.Head;
        if (e.Reversed)
            d = {-d.X, -d.Y};
        return d;
    };
    for (std::size_t e0 = 0; e0 < edges.size(); ++e0) {
        if (edges[e0].Used)
            continue;
        CheckTimeout();
        std::vector<int> loop{int(e0)};
        edges[e0].Used = true;
        bool closed = pieces[edges[e0].Piece].Start < 0;
        const int home = edges[e0].From(pieces);
        while (!closed) {
            const TEdge &last = edges[loop.back()];
            const int at = last.To(pieces);
            if (at == home) {
                closed = true;
                break;
            }
            // Of several ways on, the one turning most toward the region
            // keeps regions that touch at a point apart.
            const TCoordinatePoint in = direction(last, false);
            int best = -1;
            double bestTurn = 0;
            auto range = leaving.equal_range(at);
            for (auto it = range.first; it != range.second; ++it) {
                const TEdge &next = edges[it->second];
                if (next.Used || next.Fill != last.Fill)
                    continue;
                const TCoordinatePoint out = direction(next, true);
                const double turn = std::atan2(in.X * out.Y - in.Y * out.X, in.X * out.X + in.Y * out.Y) * last.Fill;
                if (best < 0 || turn < bestTurn)
                    best = it->second, bestTurn = turn;
            }
            if (best < 0)
                break;
            edges[best].Used = true;
            loop.push_back(best);
            if (int(loop.size()) > int(edges.size()))
                break;
        }
        if (!closed)
            continue;
        TContourMSI *out = aResult.AddNew(fBezierCurve);
        for (const int e : loop) {
            const TPiece &p = pieces[edges[e].Piece];
            for (int s = 0; s < p.Length; ++s) {
                TTrueTypePointMSI *q = p.Source->RealPoint(edges[e].Reversed ? p.First + p.Length - s : p.First + s);
                // A crossing that fell on an implied point joins curves of
                // different contours there: it must stay in the result.
                if (s == 0 && q->Flags.Contains(ttpfVirtual))
                    out->AddNewPoint(q->Coordinate, true);
                else
                    out->Add(q);
            }
        }
    }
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
    TContourMSI *K = holder.AddNew(bcQuadraticTTF);
    K->AddNewPoint(TheCutLine[0], true);
    K->AddNewPoint(TheCutLine[1], true);
    for (int i = GetCount() - 1; i >= 0; --i) {
        TContourMSI *C = Get(i);
        if (!PrepairConnectionsBetweenTwoContours(K, C, TContourMSIList::SelfCrossingPointBound(C->Count()), true))
            return false;
    }
    std::vector<TContourMSI *> cut;
    for (const auto &c : ContourList)
        if (c->NumberOfConnectionsWithContour(K) > 0)
            cut.push_back(c.get());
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
        TContourMSI *P = TheNewContourMSIList.AddNew(C->BezierCurve());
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
        TContourMSI *copy = TheNewContourMSIList.AddNew(C->BezierCurve());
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
        TContourMSI *w = L.AddNew(fBezierCurve);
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
