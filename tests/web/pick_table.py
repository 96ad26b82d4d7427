"""A table of picks for comparing two games: the pointer positions, and the turns between them, worked out from
the sphere's bounce and the camera as the game has them, so that the positions fall on the sphere, just inside its
outline, just outside it and on the room around it.

Both games are driven through the same schedule from the same bounce state: each pick steps the bounce once (the
selection pass draws the scene) and each frame let through steps it once more, so the sphere stands where the
schedule says at every pick, in either game."""
import math
import struct

WIDTH, HEIGHT = 1024, 768
# Seen from the eye at (0, 0.5, 3) the sphere (radius 0.1, centre (0, 0.5 + height, 0.5)) is 2.5 ahead.
DEPTH = 2.5
RADIUS = 0.1
FOCAL = 1 / math.tan(math.radians(22.5))  # the 45 degree vertical field of view
TURN_DEGREES = 2.0  # one press of Left or Right
# Pixels between a position and the sphere's outline: the bounce's step is about 1.9 pixels, so a position this far
# inside or outside stays there even if a game were a step off.
MARGIN = 4
# The room around the sphere in every view: corners of the walls, floor and ceiling.
ROOM = ((150, 150), (874, 150), (150, 620), (874, 620), (512, 700))
# The views: Left or Right pressed this many times from the one before; the first is the view at start.
VIEWS = (('straight', None, 0), ('turned left', 'Left', 10), ('turned right', 'Right', 20))


def _single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def _step(state):
    """The bounce's next (height, direction): each limit is tested before the step, and a reversal takes a step of
    its own."""
    height, direction = state
    if direction == 1:
        return (_single(height + 0.005), 1) if height < 0.25 else (height, 0)
    return (_single(height - 0.005), 0) if height > 0 else (height, 1)


def _walk():
    """The states from the start (0, rising) until one comes again, and the step where that one first came."""
    states, seen = [], {}
    state = (0.0, 1)
    while state not in seen:
        seen[state] = len(states)
        states.append(state)
        state = _step(state)
    return states, seen[state]


_STATES, _FIRST = _walk()


def bounce_state(steps):
    """(height, direction) after `steps` steps of the bounce from its start, in single precision as the game
    computes it."""
    if steps < len(_STATES):
        return _STATES[steps]
    return _STATES[_FIRST + (steps - _FIRST) % (len(_STATES) - _FIRST)]


def period():
    """(first, length): from step `first` on, the bounce repeats every `length` steps."""
    return _FIRST, len(_STATES) - _FIRST


def _tangents(centre, across):
    """The two slopes s (a position `across` / depth of s) of the planes through the eye tangent to the sphere, of
    a sphere whose centre is `across` sideways and `centre` ahead: (across - s * ahead)^2 = R^2 (1 + s^2)."""
    a = centre * centre - RADIUS * RADIUS
    b = -2 * across * centre
    c = across * across - RADIUS * RADIUS
    root = math.sqrt(b * b - 4 * a * c)
    return sorted(((-b - root) / (2 * a), (-b + root) / (2 * a)))


def sphere_on_screen(height, heading, width=WIDTH, window_height=HEIGHT):
    """(left, top, right, bottom): the sphere's outline's extremes in the pixels of a `width` x `window_height`
    window, the view turned left by `heading` degrees. Off the axis its picture is an ellipse, wider than it is
    high."""
    angle = math.radians(heading)
    ahead = DEPTH * math.cos(angle)
    right = DEPTH * math.sin(angle)
    left_s, right_s = _tangents(ahead, right)
    low_s, high_s = _tangents(ahead, height)
    column = lambda s: width / 2 * (1 + FOCAL * window_height / width * s)  # noqa: E731
    row = lambda s: window_height / 2 * (1 - FOCAL * s)  # noqa: E731
    return column(left_s), row(high_s), column(right_s), row(low_s)


def bounce_box(width, window_height, margin):
    """The box (x0, y0, x1, y1) the sphere covers over its whole bounce in the first view, grown by `margin`."""
    heights = [height for height, _ in _STATES]
    low = sphere_on_screen(min(heights), 0, width, window_height)
    high = sphere_on_screen(max(heights), 0, width, window_height)
    return (int(low[0]) - margin, int(high[1]) - margin, int(low[2] + 1) + margin, int(low[3] + 1) + margin)


def _around(box):
    """The sphere's centre, four positions just inside its outline and four just outside."""
    left, top, right, bottom = box
    x, y = (left + right) / 2, (top + bottom) / 2
    return [(x, y, 'centre'),
            (left + MARGIN, y, 'inside left'), (left - MARGIN, y, 'outside left'),
            (right - MARGIN, y, 'inside right'), (right + MARGIN, y, 'outside right'),
            (x, top + MARGIN, 'inside top'), (x, top - MARGIN, 'outside top'),
            (x, bottom - MARGIN, 'inside bottom'), (x, bottom + MARGIN, 'outside bottom')]


def schedule(first_step):
    """The actions from bounce step `first_step` on: ('turn', key, presses) and ('pick', x, y, view, where), each
    pick followed by one frame."""
    actions = []
    steps = first_step
    heading = 0.0
    for view, key, presses in VIEWS:
        if key:
            actions.append(('turn', key, presses))
            heading += (TURN_DEGREES if key == 'Left' else -TURN_DEGREES) * presses
        # The sphere moves two steps between picks: each row is placed where it is at its own pick.
        rows = len(_around((0, 0, 0, 0))) + len(ROOM)
        for i in range(rows):
            height, _ = bounce_state(steps)
            near = _around(sphere_on_screen(height, heading))
            px, py, where = near[i] if i < len(near) else ROOM[i - len(near)] + ('room',)
            actions.append(('pick', int(round(px)), int(round(py)), view, where))
            steps += 2
    return actions


def aligned_start(steps):
    """The first step at or after `steps` where the bounce is at the table's start, its lowest before it rises,
    the same place in every game."""
    first, length = period()
    cycle = _STATES[first:]
    target = first + cycle.index(min(cycle, key=lambda state: (state[0], -state[1])))
    steps = max(steps, target)
    return steps + (target - steps) % length
