#!/usr/bin/env python3
"""An independent model of the table simulator's unused operations (the
ball-bed response, the root finders, the ball-ball contact test, the sphere
cast, the cushion elasticity blend), for the golden raw values of
tests/simulator/SimulatorOperationsTest.cpp.

Written from the formulas of the operations, not from the C++ code. The Fix64
arithmetic is the one of the table bodies' model
(tests/poolphysics/model/table_model.py), imported from there. Inputs are
single-precision literals converted as the tests convert them.

Run it to print the golden values:
    python3 tests/simulator/model/operations_model.py
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'poolphysics', 'model'))
import table_model as m  # noqa: E402

ONE = m.ONE
TWO = m.from_int(2)
ZERO = 0
R = m.DEFAULT_RADIUS
TWO_R = m.mul(R, TWO)
UP = (0, ONE, 0)
RADIUS_VEC_Y = m.vmuls(UP, R)

GROUND_DECAY_0 = m.from_float(m.f32(10.0))
GROUND_DECAY_1 = m.from_float(m.f32(0.14))
POOLHIT_FRICTION = m.from_double(0.9)
LINEAR_LIMIT_RATIO = m.from_float(m.f32(0.285714))
INERTIA = m.mul(m.mul(m.mul(m.from_float(m.f32(0.4)), ONE), m.from_float(m.f32(0.23))), m.from_float(m.f32(0.23)))
INVERSE_INERTIA = m.div(ONE, INERTIA)

LOW = m.from_float(m.f32(0.6))
HIGH = m.from_float(m.f32(0.14))
CRITICAL = m.from_float(m.f32(7.5))


def F(x):
    return m.from_float(m.f32(x))


def V(x, y, z):
    return (F(x), F(y), F(z))


def fmin(a, b):
    return a if a < b else b


# ---- the bed ---------------------------------------------------------------------

def bed(p, v, w, f, impulse, angular, real):
    if not (m.add(p[1], f[1]) <= 0):
        return impulse, angular
    if not (v[1] < 0):
        return impulse, angular
    vn = m.neg(m.dot(UP, v))
    jn = m.add(vn, m.fmax(ZERO, m.sub(m.sub(vn, GROUND_DECAY_0), m.mul(vn, GROUND_DECAY_1))))
    impulse = m.vadd(impulse, m.vmuls(UP, jn))
    if not real:
        return impulse, angular
    vt = m.vadd(v, m.vmuls(UP, vn))
    c = m.vadd(vt, m.cross(RADIUS_VEC_Y, w))
    brake = fmin(m.mul(LINEAR_LIMIT_RATIO, m.magnitude(c)), m.mul(POOLHIT_FRICTION, jn))
    friction = m.vmuls(m.normalize(c), m.neg(brake))
    torque = m.vmuls(m.cross(friction, RADIUS_VEC_Y), INVERSE_INERTIA)
    return m.vadd(impulse, friction), m.vadd(angular, torque)


# ---- the blend -------------------------------------------------------------------

def elastic(speed):
    if speed >= CRITICAL:
        return HIGH
    r = m.div(speed, CRITICAL)
    return m.add(m.mul(LOW, m.sub(ONE, r)), m.mul(HIGH, r))


# ---- root finders ----------------------------------------------------------------

def root2d(px, pz, vx, vz, r, t):
    vv = m.add(m.mul(vx, vx), m.mul(vz, vz))
    pp = m.add(m.mul(px, px), m.mul(pz, pz))
    rr = m.mul(r, r)
    if pp > m.mul(TWO, m.add(rr, vv)):
        return None
    pv = m.add(m.mul(vx, px), m.mul(vz, pz))
    disc = m.sub(m.mul(pv, pv), m.mul(m.sub(pp, rr), vv))
    if disc < 0 or pv >= 0:
        return None
    num = m.sub(m.neg(pv), m.sqrt(disc))
    if not (num < m.mul(vv, t)) or vv == 0:
        return None
    return m.div(num, vv)


def root3d(p, v, r, t):
    vv = m.add(m.mul(v[0], v[0]), m.mul(v[2], v[2]))
    pp = m.add(m.mul(p[0], p[0]), m.mul(p[2], p[2]))
    if pp > m.mul(TWO, m.add(m.mul(r, r), vv)):
        return None
    b = m.dot(p, v)
    if b >= 0:
        return None
    vv = m.add(vv, m.mul(v[1], v[1]))
    c = m.sub(m.mul(m.add(pp, m.mul(p[1], p[1])), vv), m.mul(b, b))
    q = m.mul(m.mul(r, r), vv)
    if c > q:
        return None
    e = m.sub(m.neg(b), m.sqrt(m.sub(q, c)))
    if not (e < m.mul(vv, t)) or vv == 0:
        return None
    return m.div(e, vv)


def root_aim(p, v, r):
    vv = m.add(m.mul(v[0], v[0]), m.mul(v[2], v[2]))
    if not (vv > 0):
        return None
    cross = m.sub(m.mul(p[0], v[2]), m.mul(p[2], v[0]))
    if m.div(abs(cross), m.sqrt(vv)) > r:
        return None
    pv = m.add(m.mul(v[0], p[0]), m.mul(v[2], p[2]))
    a = m.sub(m.add(m.mul(p[0], p[0]), m.mul(p[2], p[2])), m.mul(r, r))
    b = m.sub(m.mul(pv, pv), m.mul(vv, a))
    if b < 0 or a < 0 or pv >= 0:
        return None
    return m.div(m.sub(m.neg(pv), m.sqrt(b)), vv)


def ball_ball(p0, f0, p1, f1, r0, r1, t):
    p = m.vsub(p1, p0)
    v = m.vsub(f1, f0)
    t2 = root3d(p, v, m.add(r0, r1), t)
    if t2 is None:
        return None
    return t2, m.normalize(m.vadd(p, m.vmuls(v, t2)))


# ---- the sphere cast -------------------------------------------------------------

def cushion_points(corners):
    points = [V(*c) for c in corners]
    normals = []
    for i in range(len(corners) - 1):
        n = m.v3f_normalized((m.f32_sub(m.f32(corners[i][2]), m.f32(corners[i + 1][2])), 0.0,
                              m.f32_sub(m.f32(corners[i + 1][0]), m.f32(corners[i][0]))))
        normals.append(m.normalize(m.vfrom_float(n)))
    return points, normals


def sphere_cast(pos, direction, balls, cushions, only_balls):
    best = m.MAX_RAW
    d = m.normalize(direction)
    hit = None
    for name, bp in balls:
        t = root_aim(m.vsub(pos, bp), d, TWO_R)
        if t is not None and t < best:
            best, hit = t, name
    if only_balls:
        return hit, best
    for name, (points, normals) in cushions:
        n = len(points)
        for j in range(1, n + 1):
            a = points[j - 1]
            if j < n:
                b = points[j]
                shifted = m.vadd(a, m.vmuls(normals[j - 1], R))
                e = m.vsub(b, a)
                den = m.sub(m.mul(d[2], e[0]), m.mul(d[0], e[2]))
                if den != 0:
                    w = m.vsub(shifted, pos)
                    s = m.div(m.sub(m.mul(e[0], w[2]), m.mul(e[2], w[0])), den)
                    u = m.div(m.sub(m.mul(d[0], w[2]), m.mul(d[2], w[0])), den)
                    if s > 0 and s < best and u >= 0 and u <= ONE:
                        best, hit = s, name
            t = root_aim(m.vsub(pos, a), d, R)
            if t is not None and t < best:
                best, hit = t, name
    return hit, best


def main():
    show = m.show
    dt = m.FIXED_DELTA_TIME

    print('-- bed')
    for vy in (-5.0, -20.0):
        v = V(0, vy, 0)
        f = m.vmuls(v, dt)
        show('bed v.y=%g' % vy, bed((0, 0, 0), v, (0, 0, 0), f, (0, 0, 0), (0, 0, 0), False)[0])
    v, w = V(3, -20, 1), V(2, 0.5, -1)
    imp, ang = bed((0, 0, 0), v, w, m.vmuls(v, dt), (0, 0, 0), (0, 0, 0), True)
    show('bed real impulse', imp)
    show('bed real angular', ang)
    v, w = V(0.5, -4, 0), V(0, 0, 0)
    imp, ang = bed((0, 0, 0), v, w, m.vmuls(v, dt), V(1, 0, 0), (0, 0, 0), True)
    show('bed real slow impulse', imp)
    show('bed real slow angular', ang)

    print('-- elastic blend')
    for name, s in (('0', 0), ('C/2', m.div(CRITICAL, TWO)), ('7', F(7)), ('1', ONE), ('-1', -ONE)):
        show('elastic %s' % name, elastic(s))

    print('-- root 2d')
    show('2d diagonal', root2d(F(-2.5), F(1.25), F(3), F(-0.5), ONE, ONE))
    print('-- root 3d')
    show('3d with y', root3d(V(-2, 0.5, 1), V(3, -0.25, -1), ONE, ONE))
    print('-- aim')
    d = m.normalize(V(0.8, 0, 0.6))
    show('aim dir', d)
    show('aim diagonal', root_aim(V(-4, 0, -2.5), d, ONE))
    print('-- ball ball')
    t, n = ball_ball(V(0, 0, 0), V(0, 0, 0), V(3, 0, 0), V(-3.5, 0, 0), R, R, ONE)
    show('bb straight t', t)
    show('bb straight n', n)
    show('bb diagonal t', ball_ball(V(0, 0, 0), V(1, 0, 0.5), V(2, 0, 1), V(-1, 0, 0), R, R, ONE)[0])
    show('bb diagonal n', ball_ball(V(0, 0, 0), V(1, 0, 0.5), V(2, 0, 1), V(-1, 0, 0), R, R, ONE)[1])

    print('-- sphere cast')
    balls = [('ball1', V(5, 0, 0)), ('ball2', V(3, 0, 0.5)), ('ball3', V(8, 0, 0)), ('ball4', V(12, 0, 3))]
    cushions = [('cushion', cushion_points([(10, 0, -5), (10, 0, 5)]))]
    cases = [
        ('nearest ball', V(0, 0, 0), V(1, 0, 0), False),
        ('only balls', V(0, 0, 0), V(1, 0, 0), True),
        ('edge', V(0, 0, 3), V(1, 0, 0), False),
        ('through the cushion', V(0, 0, 3), V(1, 0, 0), True),
        ('past the corner', V(0, 0, 5.6), V(1, 0, 0), False),
        ('edge diagonal', V(1, 0, -9), V(1, 0, 1), False),
        ('corner right', V(0, 0, 5.25), V(1, 0, 0), False),
        ('corner left', V(0, 0, -5.25), V(1, 0, 0), False),
        ('away', V(0, 0, 0), V(-1, 0, 0), False),
        ('zero', V(0, 0, 0), V(0, 0, 0), False),
    ]
    for name, pos, direction, only in cases:
        hit, best = sphere_cast(pos, direction, balls, cushions, only)
        print('%-28s %s %s' % ('cast ' + name, hit, m.u64(best)))


if __name__ == '__main__':
    main()
