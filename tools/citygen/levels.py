"""The career levels: each level's route over the streets, its stops (passenger stops,
fuel stops, the terminal), the stop cameras, the trigger volumes along the route, the act
camera and objects of the scripted acts, and the intro cut-scene.

A level lists the junctions it drives through; a point on the route is a segment index k
(route[k] -> route[k+1]) and a fraction t along it. Everything else is derived, and the
minimap route of every leg is checked to be the one intended, unique and forward."""

import math

import materials as M
import people
import vehicles
from scene import obj, comp, add, sub, mul, norm, length, right_of, yaw_of, look_euler, at_local, rotate_local
from network import dijkstra_all, count_paths, shortest_path

STAND_POINTS = 4
CAM_PRIORITY_STOP = 10
CAM_PRIORITY_ACT = 20


class RoutePoint:
    def __init__(self, level, k, t):
        net = level.city.net
        self.k, self.t = k, t
        a, b = level.route[k], level.route[k + 1]
        self.seg = (a, b)
        self.centre, self.dir = net.point_on(a, b, t)
        self.yaw = yaw_of(self.dir)
        self.s = (k + t) * level.city.spacing
        self.right = right_of(self.dir)

    def lateral(self, off, y=0.0):
        return [self.centre[0] + self.right[0] * off, y, self.centre[2] + self.right[1] * off]


class LevelPlan:
    def __init__(self, city, index, src):
        self.city = city
        self.index = index
        self.src = src
        self.name = f"Level{index}"
        self.route = src["route"]
        net = city.net
        for a, b in zip(self.route[:-1], self.route[1:]):
            if b not in net.neighbours(a):
                raise SystemExit(f"{self.name}: {a} and {b} are not joined by a street")
        self.spawn = RoutePoint(self, 0, src["spawn"])
        self.stops = []
        for k, st in enumerate(src["stops"]):
            rp = RoutePoint(self, st["seg"], st["at"])
            rp.spec = st
            rp.index = k
            rp.fuel = st.get("fuel", False)
            rp.lat = city.src["stops"]["fuelLateral"] if rp.fuel else city.src["stops"]["lateral"]
            self.stops.append(rp)
        last = self.stops[-1].spec
        if last.get("remove", -1) != -1 and not self.stops[-1].fuel:
            raise SystemExit(f"{self.name}: the terminal must let everyone off (remove -1)")
        self.act = RoutePoint(self, src["act"]["seg"], src["act"]["at"]) if "act" in src else None
        if self.act:
            self.act.kind = src["act"]["kind"]
        # Minimap nodes at the start and at every stop, so the route starts and ends there.
        self.spawn_node = city.add_node(*self.spawn.seg, self.spawn.t, f"{self.name}_Start")
        for st in self.stops:
            st.node_name = city.add_node(*st.seg, st.t, f"{self.name}_Stop{st.index}")
            if not st.fuel:
                city.keep_walk_free(st.lateral(city.half + 3.0), 11)
        self.check_order()

    def check_order(self):
        prev = self.spawn.s
        for st in self.stops:
            if st.s <= prev + 20:
                raise SystemExit(f"{self.name}: stop {st.index} is not far enough along the route")
            prev = st.s

    # --- the minimap route of each leg --------------------------------------------------
    def check_routes(self, nodes, links):
        """Emulates the route drawer: nearest node to the bus and to the stop, shortest
        way between them. Each leg must be unique and run along this level's route."""
        run = dijkstra_all(nodes, links)

        def nearest(p):
            return min(nodes, key=lambda n: (nodes[n][0] - p[0]) ** 2 + (nodes[n][2] - p[2]) ** 2)

        starts = [self.spawn.lateral(self.city.net.lane_offset)]
        for st in self.stops[:-1]:
            # Where the bus stands after the stop sequence: in the bay, a little behind.
            if st.fuel:
                starts.append(at_local(st.lateral(st.lat), st.yaw, [0, 0, -4]))
            else:
                starts.append(at_local(st.lateral(st.lat), st.yaw, [-1.5, 0, -3]))
        for leg, st in enumerate(self.stops):
            a = nearest(starts[leg])
            b = nearest(st.lateral(st.lat))
            if b != st.node_name:
                raise SystemExit(f"{self.name} leg {leg}: the node nearest the stop is {b}, not its own")
            dist, preds = run(a)
            if dist[b] == math.inf:
                raise SystemExit(f"{self.name} leg {leg}: no way from {a} to {b}")
            n = count_paths(preds, a, b)
            if n != 1:
                raise SystemExit(f"{self.name} leg {leg}: {n} equally short ways from {a} to {b}")
            path = shortest_path(preds, a, b)
            junctions = [p for p in path if p in self.city.net.names()]
            first = self.spawn if leg == 0 else self.stops[leg - 1]
            want = self.route[first.k + 1: st.k + 1]
            if junctions != want:
                raise SystemExit(f"{self.name} leg {leg}: the minimap would go {junctions}, the level wants {want}")
            # The way out must start forwards, not with a turn about.
            for p in path[1:]:
                d = sub(nodes[p], starts[leg])
                if length(d) > 9:
                    if d[0] * first.dir[0] + d[2] * first.dir[1] < 0:
                        raise SystemExit(f"{self.name} leg {leg}: the route starts backwards")
                    break

    # --- points along the route -----------------------------------------------------------
    def point_at(self, s):
        S = self.city.spacing
        k = min(int(s // S), len(self.route) - 2)
        return RoutePoint(self, k, (s - k * S) / S)

    def in_junction(self, s, margin):
        S = self.city.spacing
        r = s % S
        return r < self.city.half + margin or r > S - self.city.half - margin


class Levels:
    def __init__(self, city, src):
        self.city = city
        self.src = src
        self.plans = [LevelPlan(city, i, l) for i, l in enumerate(src["levels"])]
        self.stations = []
        for p in self.plans:
            for st in p.stops:
                if st.fuel:
                    self.station_for(st)
        self.kinds, self.special = people.passenger_kinds()

    def station_for(self, st):
        for s in self.stations:
            if s["seg"] == st.seg and abs(s["t"] - st.t) < 0.05:
                st.station = s
                return s
        n = len(self.stations)
        s = {"seg": st.seg, "t": st.t, "name": f"Station{n}", "rp": st}
        self.stations.append(s)
        st.station = s
        self.city.keep_walk_free(st.lateral(self.city.half + 3.0), 22)
        # The forecourt behind the pumps is the station's: no building there.
        c = st.lateral(self.city.half + 14)
        self.city.reserve(c[0] - 16, c[2] - 16, c[0] + 16, c[2] + 16)
        return s

    def check(self):
        nodes, links = self.city.graph
        for p in self.plans:
            p.check_routes(nodes, links)
            pool = len(self.kinds) + (3 if p.index == 4 else 0)
            want = sum(st.spec.get("count", 0) for st in p.stops[:-1])
            if want > pool:
                raise SystemExit(f"{p.name}: {want} passengers wait but the pool holds {pool}")
            for st in p.stops[:-1]:
                if st.spec.get("count", 0) > STAND_POINTS:
                    raise SystemExit(f"{p.name}: stop {st.index} has more passengers than standing spots")

    # --- static art at the stops: shelters and fuel stations -------------------------------
    def art(self):
        kids = []
        done = []
        for p in self.plans:
            for st in p.stops:
                if st.fuel:
                    continue
                c = st.lateral(st.lat)
                if any(length(sub(c, d)) < 14 for d in done):
                    continue
                done.append(c)
                kids.append(self.shelter(f"Shelter_{p.name}_{st.index}", st))
        for s in self.stations:
            kids.append(self.station(s))
        return obj("Stops", children=kids)

    def cameras_on_shelters(self):
        """A security camera on the roof of each stop's shelter that keeps facing the
        player's bus (LookAt). They turn, so they live outside the static city root."""
        out = []
        done = []
        for p in self.plans:
            for st in p.stops:
                if st.fuel:
                    continue
                base = st.lateral(st.lat)
                if any(length(sub(base, d)) < 14 for d in done):
                    continue
                done.append(base)
                pos = at_local(base, st.yaw, [3.2, 3.05, -7.0])
                out.append(obj(f"Cctv_{p.name}_{st.index}", [comp("LookAt")], pos=pos, children=[
                    obj("Body", [comp("MeshRenderer", mesh="Box", material=M.path("SignalBody"))],
                        scale=[0.22, 0.22, 0.5]),
                    obj("Lens", [comp("MeshRenderer", mesh="Box", material=M.path("LampGreen"), castShadows=False)],
                        pos=[0, 0, 0.26], scale=[0.1, 0.1, 0.04])]))
        return out

    def shelter(self, name, st):
        base = st.lateral(st.lat)
        y = st.yaw

        def part(n, mesh, mat, local, scale, shadows=True):
            return obj(n, [comp("MeshRenderer", mesh=mesh, material=M.path(mat), castShadows=shadows)],
                       pos=at_local(base, y, local), rot=[0, y, 0], scale=scale)

        return obj(name, [], children=[
            part("Roof", "Box", "ShelterFrame", [2.4, 2.75, -9.0], [2.2, 0.12, 4.6]),
            part("Back", "Box", "ShelterGlass", [3.35, 1.45, -9.0], [0.06, 2.5, 4.4]),
            part("SideA", "Box", "ShelterGlass", [2.4, 1.45, -11.25], [1.9, 2.5, 0.06]),
            part("PostA", "Box", "ShelterFrame", [1.4, 1.45, -11.25], [0.1, 2.6, 0.1]),
            part("PostB", "Box", "ShelterFrame", [1.4, 1.45, -6.75], [0.1, 2.6, 0.1]),
            part("Bench", "Box", "Bench", [2.95, 0.6, -9.0], [0.5, 0.1, 3.2]),
            part("Pole", "Cylinder", "LampPost", [0.45, 1.6, 2.5], [0.1, 1.6, 0.1]),
            part("Sign", "Cylinder", "StopSign", [0.45, 3.25, 2.5], [0.75, 0.05, 0.75]),
        ])

    def station(self, s):
        st = s["rp"]
        base = st.lateral(st.lat)  # the fuel stop itself, in the lane
        y = st.yaw

        def at(local):
            return at_local(base, y, local)

        def part(n, mesh, mat, local, scale, rot=0, shadows=True):
            return obj(n, [comp("MeshRenderer", mesh=mesh, material=M.path(mat), castShadows=shadows)],
                       pos=at(local), rot=[0, y + rot, 0], scale=scale)

        kids = [
            part("Canopy", "Box", "StationRoof", [3.2, 6.3, -5], [9.5, 0.5, 18]),
            part("CanopyBand", "Box", "StationRed", [3.2, 6.0, -5], [9.6, 0.25, 18.1], shadows=False),
            part("ColumnA", "Box", "StationRoof", [6.4, 3.1, -11.5], [0.5, 6.2, 0.5]),
            part("ColumnB", "Box", "StationRoof", [6.4, 3.1, 1.5], [0.5, 6.2, 0.5]),
            part("Island", "Box", "Curb", [4.6, 0.12, -6], [1.4, 0.24, 9]),
            part("PumpA", "Box", "Pump", [4.6, 1.05, -7.0], [0.75, 1.7, 1.0]),
            part("PumpATop", "Box", "StationRed", [4.6, 2.0, -7.0], [0.8, 0.25, 1.05]),
            part("PumpAScreen", "Box", "CarGlass", [4.2, 1.5, -7.0], [0.04, 0.35, 0.6], shadows=False),
            part("PumpAHose", "Cylinder", "Hose", [4.2, 1.0, -6.55], [0.06, 0.45, 0.06]),
            part("PumpB", "Box", "Pump", [4.6, 1.05, -2.5], [0.75, 1.7, 1.0]),
            part("PumpBTop", "Box", "StationRed", [4.6, 2.0, -2.5], [0.8, 0.25, 1.05]),
            part("PumpBScreen", "Box", "CarGlass", [4.2, 1.5, -2.5], [0.04, 0.35, 0.6], shadows=False),
            part("Shop", "Box", "Facade3", [16, 2.25, -5], [10, 4.5, 14]),
            part("ShopSign", "Box", "StationRed", [10.9, 4.9, -5], [0.2, 0.8, 8], shadows=False),
            part("Totem", "Box", "StationRed", [4.2, 3.0, 16.0], [0.4, 6.0, 1.6]),
            # The nozzle's rest on the pump and the attendant's grip.
            obj("NozzleRest", pos=at([4.15, 1.15, -6.6]), rot=[0, y - 90, 0]),
            obj("NozzleHand", pos=at([3.35, 1.0, -5.9]), rot=[0, y - 90, 0]),
            obj("Nozzle", [comp("MeshRenderer", mesh="Box", material=M.path("Hose"))], pos=at([4.15, 1.15, -6.6]),
                rot=[0, y - 90, 0], scale=[0.12, 0.12, 0.45]),
        ]
        return obj(s["name"], children=kids)

    # --- level objects ----------------------------------------------------------------
    def build(self):
        return obj("Levels", children=[self.level(p) for p in self.plans])

    def level(self, p):
        city = self.city
        lane = city.net.lane_offset
        stops, cams = [], []
        bus_stops = []
        for st in p.stops:
            stops.append(self.stop_object(p, st))
            cams.append(self.stop_camera(p, st))
            entry = {"stop": f"Levels/{p.name}/Stops/Stop{st.index}"}
            if st.index + 1 < len(p.stops):
                entry["pessengerCount"] = st.spec.get("count", 0)
            bus_stops.append(entry)
        sp = p.spawn.lateral(lane, 0.3)
        kids = [
            obj("Spawn", pos=sp, rot=[0, p.spawn.yaw, 0]),
            obj("Stops", children=stops),
            obj("StopCams", children=cams),
            obj("Triggers", children=self.triggers(p), static=True),
        ]
        kids += self.act(p)
        return obj(p.name, [comp("Level", spawn=f"Levels/{p.name}/Spawn", busStops=bus_stops,
                                 actionCam=f"Levels/{p.name}/ActCam")], children=kids, active=False)

    def stop_object(self, p, st):
        city = self.city
        lane = city.net.lane_offset
        base = st.lateral(st.lat, 0.0)
        y = st.yaw
        name = f"Stop{st.index}"
        kids = []
        if st.fuel:
            # The attendant first: the stop sequence takes the first child's animator.
            att = people.attendant()
            att["position"] = [3.3, 0.15, -5.6]
            att["rotation"] = [0, -90, 0]
            kids.append(att)
            zone = obj("Zone", [comp("MeshRenderer", mesh="Box", material=M.path("FuelZone"), castShadows=False)],
                       pos=[0, 0.06, -6], scale=[3.4, 0.05, 12])
            # Across the lane (and the centre line), up to the stop.
            trig = comp("BoxCollider", isTrigger=True, center=[-0.3, 1.5, -8], size=[6.6, 3, 14])
        else:
            zone = obj("Zone", [comp("MeshRenderer", mesh="Box", material=M.path("StopZone"), castShadows=False)],
                       pos=[-1.6, 0.06, -3.5], scale=[3.0, 0.05, 13])
            inner = -(st.lat + 0.8)          # just over the centre line
            outer = -(st.lat - lane - 2.5)   # the kerb side of the lane
            trig = comp("BoxCollider", isTrigger=True, center=[(inner + outer) / 2, 1.5, -8],
                        size=[outer - inner, 3, 14])
        kids.append(zone)
        # Upright on the map whatever way the stop faces; a fuel stop shows the pump.
        kids.append(obj("Marker", [comp("MinimapMarker", enabled=False, sprite="icon:fuel" if st.fuel else "pin",
                                        size=[36, 0, 36], color="#E8573F" if st.fuel else "#FFB627", order=4,
                                        upright=True)]))
        # Standing spots beside the shelter, by the front door of the parked bus.
        kids.append(obj("Points", children=[obj(f"P{j}", pos=[1.9 + 0.55 * (j % 2), 0.15, -4.6 + 1.5 * j],
                                                rot=[0, -90, 0]) for j in range(STAND_POINTS)]))
        kids.append(obj("Away", children=[obj("W0", pos=[2.2, 0.15, -2.5]), obj("W1", pos=[3.0, 0.15, -14]),
                                          obj("W2", pos=[3.2, 0.15, -30])]))
        fields = dict(gasStation=st.fuel, trigger=".", points=[f"./Points/P{j}" for j in range(STAND_POINTS)],
                      removePessengers=st.spec.get("remove", 0), moveAwayPath="./Away",
                      virtualCamera=f"Levels/{p.name}/StopCams/Cam{st.index}")
        if st.fuel:
            sn = st.station["name"]
            fields.update(init=f"City/Stops/{sn}/NozzleRest", hand=f"City/Stops/{sn}/NozzleHand",
                          pump=f"City/Stops/{sn}/Nozzle", removePessengers=0)
        return obj(name, [comp("BusStop", **fields), trig], children=kids, pos=base, rot=[0, y, 0],
                   tag="Checkpoint", layer="Trigger", active=False)

    def stop_camera(self, p, st):
        base = st.lateral(st.lat)
        if st.fuel:
            # Ahead of the pumps over the kerb: the bus, the attendant and the nozzle.
            local, look = [6.5, 6.2, 8.0], [1.5, 1.0, -6]
        else:
            # On the street side while the bus parks; mirrored to the kerb side for the doors.
            local, look = [-5.0, 6.5, 13.0], [-1.5, 1.2, -6]
        pos = at_local(base, st.yaw, local)
        return obj(f"Cam{st.index}", [comp("VirtualCamera", priority=CAM_PRIORITY_STOP, fieldOfView=55)],
                   pos=pos, rot=look_euler(pos, at_local(base, st.yaw, look)), active=False)

    # --- trigger volumes along the route -------------------------------------------------
    def trigger(self, name, rp, kind, length_m, extra=None):
        lane = self.city.net.lane_offset
        c = rp.lateral(lane, 2.0)
        fields = {"triggerType": kind}
        if extra:
            fields.update(extra)
        return obj(name, [comp("LevelTriggers", **fields),
                          comp("BoxCollider", isTrigger=True, size=[lane * 2 + 1.5, 4, length_m])],
                   pos=c, rot=[0, rp.yaw, 0], layer="Trigger")

    def triggers(self, p):
        S = self.city.spacing
        out = []
        # Welcome, a little way after the start.
        out.append(self.trigger("Welcome", p.point_at(p.spawn.s + 16), 3, 6))
        # Turn hints before every junction where the route turns.
        for k in range(1, len(p.route) - 1):
            a, b, c = (self.city.net.pos(x) for x in p.route[k - 1:k + 2])
            d0 = norm([b[0] - a[0], b[2] - a[2]])
            d1 = norm([c[0] - b[0], c[2] - b[2]])
            cross = d0[0] * d1[1] - d0[1] * d1[0]
            if abs(cross) < 0.5:
                continue
            kind = 0 if cross > 0 else 1  # leftTurn 0, rightTurn 1
            start = max(k * S - 42, p.spawn.s + 8)
            end = k * S - 16
            if end - start < 6:
                continue
            out.append(self.trigger(f"{'Left' if kind == 0 else 'Right'}Turn{k}", p.point_at((start + end) / 2), kind,
                                    end - start))
        # Stop ahead, before every stop.
        for st in p.stops:
            s = st.s - 42
            while p.in_junction(s, 4) and s > p.spawn.s + 8:
                s -= 4
            prev = p.spawn.s if st.index == 0 else p.stops[st.index - 1].s
            if s <= prev + 10:
                continue
            out.append(self.trigger(f"StopAhead{st.index}", p.point_at(s), 2, 6))
        if p.act:
            acts = []
            if p.act.kind == "Act3":
                acts = [f"Levels/{p.name}/Act3/{n}" for n in
                        ("Accident", "Cleared", "CamA", "CamB", "CamC", "CamD", "Police")]
            out.append(self.trigger("Act", p.act, 4, 6, {"actObjects": acts}))
        return out

    # --- acts ----------------------------------------------------------------------------
    def act(self, p):
        """The act camera of the level, and for the third level its seven act objects:
        the crash on the lane, the cleared road, four camera points and the police car."""
        lane = self.city.net.lane_offset
        if p.act and p.act.kind == "Act1":
            # The warden whose voice gives the tip stands at the signal ahead that the tip is
            # about. The camera looks at both from down the street, aimed above them so they
            # show in the lower half of the picture, under the tip bar across its middle (the
            # act hides the dashboard below).
            j = p.route[p.act.k + 1]
            frm = p.route[p.act.k]
            head = self.city.signal_head(j, frm)
            pole, h = self.city.signal_pole(j, frm)
            spot = [pole[0] - h[0] * 2.0, 0, pole[2] - h[1] * 2.0]
            warden = people.warden()
            warden["name"] = "SignalWarden"
            warden["active"] = True
            warden["position"] = [round(v, 3) for v in spot]
            warden["rotation"] = [0, round(yaw_of([-h[0], -h[1]]), 2), 0]
            rt = right_of(h)
            pos = [spot[0] - h[0] * 16 - rt[0] * 4.5, 3.0, spot[2] - h[1] * 16 - rt[1] * 4.5]
            aim = [(spot[0] + head[0]) / 2, 6.4, (spot[2] + head[2]) / 2]
            cam = obj("ActCam", [comp("VirtualCamera", priority=CAM_PRIORITY_ACT, fieldOfView=50)], pos=pos,
                      rot=look_euler(pos, aim), active=False)
            return [cam, warden]
        if p.act and p.act.kind == "Act3":
            crash = p.point_at(p.act.s + 45)
            y = crash.yaw
            c = crash.lateral(lane)

            def at(local, y_off=0.0):
                return at_local(c, y, local)

            accident = obj("Accident", children=[
                vehicles.parked_car("CarA", "CarBlue", at([0.4, 0, 0]), y + 28),
                vehicles.parked_car("CarB", "CarWhite", at([-0.8, 0, 4.6]), y - 150),
                vehicles.cone("Cone0", at([0.5, 0, -6])),
                vehicles.cone("Cone1", at([-0.8, 0, -6.5])),
                vehicles.cone("Cone2", at([1.8, 0, -5.5])),
                vehicles.barrier("Barrier", at([0.3, 0, -8]), y + 90),
            ], active=False)
            side = self.city.half + 2.5 - lane
            cleared = obj("Cleared", children=[
                vehicles.parked_car("CarA", "CarBlue", at([side, 0.15, -2]), y),
                vehicles.parked_car("CarB", "CarWhite", at([side, 0.15, 4]), y),
                vehicles.cone("Cone0", at([side - 2.3, 0, -6])),
            ], active=False)
            police = vehicles.parked_car("Police", "Police", at([-2 * lane - 2.2, 0, 10]), y + 180, police=True)
            police["active"] = False
            points = []
            for n, local in (("CamA", [-3, 12, -40]), ("CamB", [-10, 5, -18]), ("CamC", [-8, 3.2, -6]),
                             ("CamD", [6, 14, 8])):
                points.append(obj(n, pos=at(local)))
            look_at = obj("LookAt", pos=at([0, 1, 0]))
            cam_pos = at([-3, 12, -40])
            cam = obj("ActCam", [comp("VirtualCamera", priority=CAM_PRIORITY_ACT, fieldOfView=55,
                                      lookAt=f"Levels/{p.name}/Act3/LookAt")], pos=cam_pos,
                      rot=look_euler(cam_pos, c), active=False)
            return [cam, obj("Act3", children=[accident, cleared] + points + [police, look_at])]
        # Levels without an act still carry their act camera.
        pos = p.spawn.lateral(-6, 6)
        return [obj("ActCam", [comp("VirtualCamera", priority=CAM_PRIORITY_ACT)], pos=pos,
                    rot=look_euler(pos, p.spawn.lateral(3, 1)), active=False)]

    # --- intro cut-scenes -----------------------------------------------------------------
    def cutscenes(self, hidden_by_level):
        """One timeline per level: a flight from high over the start to the first stop's
        waiting passengers and back down behind the start."""
        out = []
        for p in self.plans:
            lane = self.city.net.lane_offset
            sp = p.spawn.lateral(lane, 0)
            f = [p.spawn.dir[0], 0, p.spawn.dir[1]]
            s0 = p.stops[0]
            stop = s0.lateral(s0.lat, 0)
            keys = []

            def key(t, pos, look):
                keys.append({"time": t, "position": pos, "euler": look_euler(pos, look)})

            up = [0, 1, 0]
            rt = [p.spawn.right[0], 0, p.spawn.right[1]]
            srt = [s0.right[0], 0, s0.right[1]]
            sf = [s0.dir[0], 0, s0.dir[1]]
            # High behind the start, over the street to the first stop's waiting
            # passengers, close on them, then down behind where the bus appears.
            key(0, add(add(sp, mul(f, -60)), add(mul(rt, -30), mul(up, 70))), add(sp, mul(f, 90)))
            key(4.0, add(add(stop, mul(sf, -30)), add(mul(srt, -16), mul(up, 16))), add(stop, mul(srt, 2)))
            key(7.0, add(add(stop, mul(sf, 9)), add(mul(srt, -3.5), mul(up, 2.6))),
                add(add(stop, mul(srt, 2.2)), add(mul(sf, 1), mul(up, 1.3))))
            key(9.0, add(add(stop, mul(sf, 12)), add(mul(srt, -5), mul(up, 3.2))),
                add(add(stop, mul(srt, 2.2)), mul(up, 1.2)))
            key(12.0, add(add(sp, mul(f, -16)), mul(up, 5.5)), add(sp, mul(f, 30)))
            acts = [{"target": path, "start": 0, "end": 0} for path in hidden_by_level.get(p.index, [])]
            name = f"Intro{p.index}"
            out.append(obj(name, [comp("TimelinePlayer", duration=12.5,
                                       moves=[{"target": f"CutScenes/{name}/Camera", "keys": keys}],
                                       activations=acts)],
                           children=[obj("Camera", [comp("Camera", fieldOfView=55, farClipPlane=900, depth=1,
                                                         cullingMask=~(1 << 5))],
                                         pos=keys[0]["position"], rot=keys[0]["euler"])],
                           active=False))
        return obj("CutScenes", children=out)
