# The enemy-pairs crowd of bench/enemies (BM_EnemyPairs) for a general engine's headless
# server: a 400 x 200 m floor, fighters pacing 2.5 m either way every 4 s, each with two
# enemies that close in and strike. Every enemy is a kinematic capsule that moves by
# move_and_slide and makes the same four queries a step as ours (a capsule under it for the
# ground, a ball ahead for a wall, a ball in front for the crowd, a ray down ahead for a drop),
# and an animation player of eleven bones (idle, walk, punch) follows its state.
# Frames of 1/60 s (--fixed-fps 60), physics steps of 0.02 s; 480 warm-up frames, then 600
# timed. Prints one line: "n <N> frame_us <cost of a frame> moving <share> attacking <share>".
# Run: CROWD_N=100 godot3-server --no-window --fixed-fps 60 -s crowd.gd
extends SceneTree

const WARM_UP_FRAMES = 480
const TIMED_FRAMES = 600
const FLOOR_LAYER = 1 << 11
const FIGHTER_LAYER = 1 << 8
const ENEMY_LAYER = 1 << 9
const RADIUS = 0.3
const CYLINDER = 1.2  # capsule's straight part: 1.8 m tall in all
const BONES = ["Hips", "Torso", "Head", "UpperArmL", "LowerArmL", "UpperArmR", "LowerArmR",
	"UpperLegL", "LowerLegL", "UpperLegR", "LowerLegR"]

var fighters = []  # [body, middle of its pacing]
var enemies = []
var frame = 0
var started_usec = 0
var moving = 0.0
var attacking = 0.0
var clock = 0.0
var shapes = []  # a query holds only its shape's id: the shapes are kept here


class Enemy:
	extends KinematicBody
	const WALK_SPEED = 1.95
	const ATTACK_RANGE = 1.4
	const ATTACK_INTERVAL = 1.2
	const PUNCH_TIME = 0.6
	const LOOKAHEAD = 0.3
	var target
	var state = "idle"
	var punch_left = 0.0
	var last_attack = -100.0
	var now = 0.0
	var player
	var velocity = Vector3()
	var ground_query = PhysicsShapeQueryParameters.new()
	var ball_query = PhysicsShapeQueryParameters.new()
	var crowd_query = PhysicsShapeQueryParameters.new()

	func setup(shape_ground, shape_ball, shape_crowd):
		ground_query.set_shape(shape_ground)
		ground_query.collision_mask = FLOOR_LAYER
		ball_query.set_shape(shape_ball)
		ball_query.collision_mask = FLOOR_LAYER
		crowd_query.set_shape(shape_crowd)
		crowd_query.collision_mask = ENEMY_LAYER
		crowd_query.exclude = [self]

	func play_state(name):
		if state != name:
			state = name
			player.play(name)

	func _physics_process(delta):
		now += delta
		var space = get_world().direct_space_state
		var at = translation
		var dx = target.translation.x - at.x
		var dz = target.translation.z - at.z
		var distance = sqrt(dx * dx + dz * dz)
		var dir = Vector3(dx, 0, dz).normalized() if distance > 0.001 else Vector3()
		if state == "punch":
			punch_left -= delta
			if punch_left <= 0:
				play_state("idle")
		# The ground: a capsule a little narrower than the body, from its middle to below its feet.
		ground_query.transform = Transform(Basis(Vector3(1, 0, 0), PI / 2), at + Vector3(0, 0.5, 0))
		var grounded = not space.intersect_shape(ground_query, 1).empty()
		var walk = false
		if state != "punch":
			if distance > ATTACK_RANGE:
				ball_query.transform = Transform(Basis(), at + dir * LOOKAHEAD + Vector3(0, 0.9, 0))
				var wall = not space.intersect_shape(ball_query, 1).empty()
				crowd_query.transform = Transform(Basis(), at + Vector3(0, 0.9, 0) + dir * (RADIUS * 1.5))
				var crowd = not space.intersect_shape(crowd_query, 1).empty()
				var from = at + Vector3(0, 0.3, 0) + Vector3(sign(dx) * (RADIUS + LOOKAHEAD), 0, 0)
				var drop = space.intersect_ray(from, from - Vector3(0, 1, 0), [], FLOOR_LAYER).empty()
				walk = grounded and not wall and not crowd and not drop
			elif now - last_attack >= ATTACK_INTERVAL:
				last_attack = now
				punch_left = PUNCH_TIME
				play_state("punch")
		if walk:
			play_state("walk")
			velocity.x = dir.x * WALK_SPEED
			velocity.z = dir.z * WALK_SPEED
		else:
			if state == "walk":
				play_state("idle")
			velocity.x = 0
			velocity.z = 0
		velocity.y = 0.0 if grounded else velocity.y - 9.81 * delta
		velocity = move_and_slide(velocity, Vector3.UP)


func capsule_shape(radius, height):
	var s = CapsuleShape.new()
	s.radius = radius
	s.height = height
	return s


func ball(radius):
	var s = SphereShape.new()
	s.radius = radius
	return s


# A clip that turns every bone between two poses (or holds one), as our figure clips do.
func clip(length, loop, swing):
	var a = Animation.new()
	a.length = length
	a.loop = loop
	for i in range(BONES.size()):
		var t = a.add_track(Animation.TYPE_VALUE)
		a.track_set_path(t, NodePath("Model/" + BONES[i] + ":rotation_degrees"))
		var s = swing * (1 if i % 2 == 0 else -1)
		a.track_insert_key(t, 0.0, Vector3(s, 0, 0))
		a.track_insert_key(t, length / 2, Vector3(-s, 0, s / 4))
		a.track_insert_key(t, length, Vector3(s, 0, 0))
	return a


func make_body(body, layer, mask, at):
	body.collision_layer = layer
	body.collision_mask = mask
	var c = CollisionShape.new()
	c.shape = capsule_shape(RADIUS, CYLINDER)
	c.rotation_degrees = Vector3(90, 0, 0)  # the capsule stands up
	c.translation = Vector3(0, 0.9, 0)
	body.add_child(c)
	body.translation = at
	root.add_child(body)
	return body


func _initialize():
	var n = int(OS.get_environment("CROWD_N"))
	Engine.iterations_per_second = 50
	var floor_body = StaticBody.new()
	floor_body.collision_layer = FLOOR_LAYER
	var floor_shape = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = Vector3(200, 0.5, 100)
	floor_shape.shape = box
	floor_body.add_child(floor_shape)
	floor_body.translation = Vector3(0, -0.5, 0)
	root.add_child(floor_body)

	var ground_shape = capsule_shape(RADIUS * 0.9, 0.8)
	var ball_shape = ball(RADIUS)
	var crowd_shape = ball(RADIUS * 0.5)
	shapes = [ground_shape, ball_shape, crowd_shape]
	var idle = clip(1.6, true, 4.0)
	var walk = clip(0.8, true, 30.0)
	var punch = clip(0.6, false, 60.0)
	for pair in range((n + 1) / 2):
		var at = Vector3(-90.0 + (pair % 20) * 9.0, 0, -80.0 + (pair / 20) * 8.0)
		var fighter = make_body(KinematicBody.new(), FIGHTER_LAYER, 0, at)
		fighters.append([fighter, at])
		for side in range(2):
			if 2 * pair + side >= n:
				break
			var e = make_body(Enemy.new(), ENEMY_LAYER, FLOOR_LAYER | ENEMY_LAYER | FIGHTER_LAYER,
				at + Vector3(3.0 if side else -3.0, 0, 0))
			e.target = fighter
			e.setup(ground_shape, ball_shape, crowd_shape)
			var model = Spatial.new()
			model.name = "Model"
			e.add_child(model)
			for b in BONES:
				var bone = Spatial.new()
				bone.name = b
				model.add_child(bone)
			var player = AnimationPlayer.new()
			e.add_child(player)
			player.root_node = NodePath("..")
			player.add_animation("idle", idle)
			player.add_animation("walk", walk)
			player.add_animation("punch", punch)
			player.play("idle")
			e.player = player
			enemies.append(e)


func _idle(delta):
	clock += delta
	# The fighters' pacing, as ours: 2.5 m either way every 4 s (here inside the timed frame,
	# where ours is outside it: a hundred-odd transform writes, next to nothing).
	var dx = 2.5 * sin(clock * PI / 2)
	for f in fighters:
		f[0].translation = f[1] + Vector3(dx, 0, 0)
	frame += 1
	if frame == WARM_UP_FRAMES:
		started_usec = OS.get_ticks_usec()
	elif frame > WARM_UP_FRAMES:
		for e in enemies:
			moving += 1.0 if e.state == "walk" else 0.0
			attacking += 1.0 if e.state == "punch" else 0.0
		if frame == WARM_UP_FRAMES + TIMED_FRAMES:
			var usec = OS.get_ticks_usec() - started_usec
			var enemy_frames = float(TIMED_FRAMES * enemies.size())
			print("n %d frame_us %.2f moving %.3f attacking %.3f" % [enemies.size(),
				float(usec) / TIMED_FRAMES, moving / enemy_frames, attacking / enemy_frames])
			quit()
	return false
