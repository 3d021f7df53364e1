#!/usr/bin/env python3
"""An independent model of the table simulator's ball-in-hand search and the
end-of-frame de-overlap, for the golden raw values of the simulator tests.

Written from the rules of the number type and of the operations, not from
the C++ code. The Fix64 arithmetic is the one of the table bodies' model
(tests/poolphysics/model/table_model.py), imported from there.

Run it to print the golden values used by tests/simulator:
    python3 tests/simulator/model/core_model.py
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'poolphysics', 'model'))
import table_model as m  # noqa: E402

ONE = m.ONE
R = m.DEFAULT_RADIUS
TWO_R = m.mul(R, m.from_int(2))
SQ_2R = m.mul(TWO_R, TWO_R)
SQ_R = m.mul(R, R)
HALF = m.from_float(m.f32(0.5))
BACK = m.from_float(m.f32(1.05))


def hexraw(raw):
    return '0x%016X' % (raw & m.MASK)


def clamp(v, lo, hi):
    if v < lo:
        return lo
    if v > hi:
        return hi
    return v


def find_droppable(r, expect, balls, cmin, cmax, loops):
    """balls: list of (position, radius); returns (ok, x, z, passes)."""
    minx, maxx = m.add(cmin[0], r), m.sub(cmax[0], r)
    minz, maxz = m.add(cmin[2], r), m.sub(cmax[2], r)
    x, z = expect[0], expect[2]
    moved = False
    passes = 0
    for _ in range(loops):
        passes += 1
        moved = False
        if x < minx or x > maxx or z < minz or z > maxz:
            x, z = clamp(x, minx, maxx), clamp(z, minz, maxz)
            moved = True
        for p, br in balls:
            dx, dz = m.sub(x, p[0]), m.sub(z, p[2])
            d2 = m.add(m.mul(dx, dx), m.mul(dz, dz))
            s = m.add(r, br)
            if d2 == 0:
                x = m.sub(x, ONE) if x > 0 else m.add(x, ONE)
                z = m.sub(z, ONE) if z > 0 else m.add(z, ONE)
                moved = True
            elif d2 < m.mul(s, s):
                k = m.div(s, m.sqrt(d2))
                x = m.add(p[0], m.mul(dx, k))
                z = m.add(p[2], m.mul(dz, k))
                moved = True
        if not moved:
            break
    return (loops > 0 and not moved), x, z, passes


def deoverlap_ball_ball(p1, p2):
    if not (m.add(p1[0], TWO_R) > p2[0] and p1[0] < m.add(p2[0], TWO_R) and
            m.add(p1[2], TWO_R) > p2[2] and p1[2] < m.add(p2[2], TWO_R)):
        return None
    diff = m.vsub(p2, p1)
    g = m.dot(diff, diff)
    if not m.sub(g, SQ_2R) < 0:
        return None
    depth = m.sub(m.sqrt(g), TWO_R)
    d = (ONE, 0, 0) if diff == (0, 0, 0) else m.normalize(diff)
    k = m.mul(m.sub(depth, 0), HALF)
    s = m.vmuls(d, k)
    return m.vadd(p1, s), m.vsub(p2, s)


def segment_push(p, a, b, n):
    """One segment of the cushion correction; the new position."""
    da, db = m.vsub(p, a), m.vsub(p, b)
    fa = m.sub(m.mul(da[2], n[0]), m.mul(da[0], n[2]))
    fb = m.sub(m.mul(db[2], n[0]), m.mul(db[0], n[2]))
    if fa <= 0 and fb >= 0:
        pen = m.sub(m.dot(da, n), R)
        if pen < 0 and pen > m.neg(R):
            return m.vsub(p, m.vmuls(n, m.mul(pen, BACK)))
    elif fa < 0 and fb < 0:
        if m.sub(m.dot(db, db), SQ_R) < 0:
            pen = m.sub(m.magnitude(db), R)
            return m.vsub(p, m.vmuls(m.normalize(db), m.mul(pen, BACK)))
    elif fa > 0 and fb > 0:
        if m.sub(m.dot(da, da), SQ_R) < 0:
            pen = m.sub(m.magnitude(da), R)
            return m.vsub(p, m.vmuls(m.normalize(da), m.mul(pen, BACK)))
    return p


def cushion_push(points_f32, p, v):
    """The cushion correction of a ball at p that moved by v in the frame."""
    fixed = [m.vfrom_float(c) for c in points_f32]
    normals = [fx for _, fx in m.cushion_normals(points_f32)]
    back = m.vsub(p, v)
    hit = m.cushion_detect(fixed, back, v, R, ONE) if v != (0, 0, 0) else None
    if hit is not None:
        t, n = hit
        way = m.vmuls(v, t)
        if m.dot(way, way) < m.mul(SQ_R, m.from_double(0.05)):
            p = m.vadd(p, m.vmuls(m.vmuls(n, R), m.from_double(0.05)))
        else:
            p = m.vadd(back, m.vmuls(way, m.from_double(0.95)))
    for i in range(len(fixed) - 1):
        p = segment_push(p, fixed[i], fixed[i + 1], normals[i])
    return p


def cushion_response(v, w, n):
    """The velocity after a ball-cushion contact (the ball's velocity plus the
    impulse the response adds)."""
    low, high, crit = (m.from_float(m.f32(x)) for x in (0.6, 0.14, 7.5))
    drag = m.from_float(m.f32(0.14))
    sliding = m.from_float(m.f32(0.071))
    d = m.dot(v, n)
    vn = m.vmuls(n, d)
    vt = m.vsub(v, vn)
    slope = m.div(m.sub(low, high), crit)
    e = m.add(high, m.mul(slope, m.fmax(0, m.add(crit, d))))
    dn = m.vmuls(m.vmuls(n, m.neg(d)), m.sub(m.from_int(2), e))
    dt = m.vmuls(vt, m.neg(drag))
    spin = m.vmuls(m.cross(w, n), sliding)
    v2 = m.vadd(m.vadd(m.vadd(v, m.vadd((0, 0, 0), dn)), m.vadd((0, 0, 0), dt)), spin)
    return m.vadd(v, m.vsub(v2, v))


def bank_shot():
    """The cue ball struck from the head string at 45 toward (42.8, 0, 13.9):
    its first contact (a rail) and the velocity the rail gives it."""
    cushions_f, pockets_f = m.load_standard_table()
    cushions = [[m.vfrom_float(p) for p in pts] for pts in cushions_f]
    pockets = [(m.vfrom_float(c), m.pocket_radius(f)) for c, f in pockets_f]
    b = m.strike(45.0, (42.8, 0.0, 13.9), (0.0, 0.0), (0.0, 0.0, -9.0))
    kind, step, index, t, n = m.first_contact(b, cushions, pockets)
    after = cushion_response(b.v, b.w, n)
    print('bank shot: %s %d at step %d, time %s, normal (%s, %s, %s)' % ((kind, index, step, hexraw(t)) +
                                                                         tuple(hexraw(c) for c in n)))
    print('  velocity before (%s, %s, %s)' % tuple(hexraw(c) for c in b.v))
    print('  velocity after  (%s, %s, %s)' % tuple(hexraw(c) for c in after))


def main():
    # Ball-in-hand: the region of the ball centres of the standard table.
    cmin = m.vfrom_float((-9.3, 0.0, -18.0))
    cmax = m.vfrom_float((9.3, 0.0, 18.0))
    other = m.vfrom_float((1.0, 0.0, 0.0))
    for name, expect in (('inside', (1.2, 0.0, 0.3)), ('on centre', (1.0, 0.0, 0.0)),
                         ('beyond the rail', (9.5, 0.0, -17.9))):
        ok, x, z, passes = find_droppable(R, m.vfrom_float(expect), [(other, R)], cmin, cmax, 20)
        print('find droppable %-16s ok %s x %s z %s passes %d' % (name, ok, hexraw(x), hexraw(z), passes))
    # Two balls pushed apart.
    for name, p1, p2 in (('apart 0.6,0.3', (0.0, 0.0, 0.0), (0.6, 0.0, 0.3)),
                         ('same centre', (2.0, 0.0, 1.0), (2.0, 0.0, 1.0))):
        a, b = deoverlap_ball_ball(m.vfrom_float(p1), m.vfrom_float(p2))
        print('ball-ball %-14s p1 (%s, %s, %s) p2 (%s, %s, %s)' % ((name,) + tuple(hexraw(c) for c in a + b)))
    # The pass visits both orders of a pair: the second visit sees the pair
    # as the first one left it.
    a, b = deoverlap_ball_ball(m.vfrom_float((0.0, 0.0, 0.0)), m.vfrom_float((0.6, 0.0, 0.3)))
    again = deoverlap_ball_ball(b, a)
    if again is not None:
        b, a = again
    print('pass pair p1 (%s, %s, %s) p2 (%s, %s, %s) second push %s' % (tuple(hexraw(c) for c in a + b) +
                                                                      (again is not None,)))
    a, b = deoverlap_ball_ball(m.vfrom_float((0.6, 0.0, 0.3)), m.vfrom_float((0.0, 0.0, 0.0)))
    print('pair from the other side p1 (%s, %s, %s) p2 (%s, %s, %s)' % tuple(hexraw(c) for c in a + b))
    # A ball sunk 0.1 into a straight segment along x (normal +z).
    a, b = m.vfrom_float((-5.0, 0.0, 0.0)), m.vfrom_float((5.0, 0.0, 0.0))
    n = m.vfrom_float((0.0, 0.0, 1.0))
    p = segment_push(m.vfrom_float((0.5, 0.0, 0.4)), a, b, n)
    print('segment push z %s' % hexraw(p[2]))
    # Beyond a segment's end corner.
    p = segment_push(m.vfrom_float((5.3, 0.0, 0.2)), a, b, n)
    print('corner push x %s z %s' % (hexraw(p[0]), hexraw(p[2])))
    # The whole cushion correction of a ball that crossed into the cushion
    # line during the frame: far (back to 95 per cent of the way to the
    # contact) and slow (a nudge along the normal).
    line = [(-5.0, 0.0, 0.0), (5.0, 0.0, 0.0)]
    for name, pz, vz in (('far', 0.4, -0.3), ('slow', 0.48, -0.05)):
        p = cushion_push(line, m.vfrom_float((0.0, 0.0, pz)), m.vfrom_float((0.0, 0.0, vz)))
        print('cushion %-4s z %s' % (name, hexraw(p[2])))


if __name__ == '__main__':
    main()
    bank_shot()
