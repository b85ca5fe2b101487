<?php
// What the scripts of these tests call. The cases name the values they expect.

class Shelf
{
    const SIZE = 3;
    public $items = [];
    public $label;

    function __construct($label) { $this->label = $label; }
    function put($item) { $this->items[] = $item; return count($this->items); }
    static function twice($x) { return $x * 2; }
    function __call($name, $arguments) { return $name . count($arguments); }
    function __destruct() { echo "shelf {$this->label} gone\n"; }
}

class Sealed
{
    function __get($name) { throw new LogicException("no $name"); }
    function __set($name, $value) { throw new LogicException("sealed"); }
}

// Its constants are objects of its own class.
enum Suit: string
{
    case Hearts = 'H';
    case Spades = 'S';
    const Wild = self::Spades;
}

function shelf($label) { return new Shelf($label); }
function same($a, $b) { return $a === $b; }
function describe($value) { return var_export($value, true); }
function sealed() { return new Sealed(); }
function hearts() { return Suit::Hearts; }
function keys() { return [-1 => 'neg', 0 => 'zero', 'a' => 'A', 2 => 'two', 100000 => 'far']; }
function nested($depth) { $a = 'core'; while ($depth--) $a = [$a]; return $a; }
function holdingItself() { $a = [1]; $a[] = &$a; return $a; }
function relay($o) { echo 'in '; $said = $o->shout('x'); echo 'out '; return var_export($said, true); }
// Gives a notice, which is not shown.
function last() { return end(array_values([1, 2])); }
function fail() { throw new RuntimeException('out of shelves'); }
function leave() { echo "leaving\n"; exit(3); }

// The script object's own members, as PHP sees them.
function visit($o)
{
    $o->n += 1;
    return implode(' ', [$o->add(5), var_export(isset($o->n), true),
        var_export(isset($o->none), true), var_export(empty($o->zero), true),
        var_export(property_exists($o, 'zero'), true), var_export(property_exists($o, 'none'), true),
        get_class($o)]);
}

// What PHP's own handlers make of a script object.
function handle($o)
{
    $said = [print_r($o, true) !== '', $o == $o, $o == clone $o];
    try {
        $said[] = (string)$o;
    } catch (Error $e) {
        $said[] = get_class($e);
    }
    return var_export($said, true);
}
function copied($o)
{
    try {
        $c = clone $o;
        $c->n = 9;
        return [$o->n, $c->n];
    } catch (Error $e) {
        return $e->getMessage();
    }
}
function back($o) { return $o; }
