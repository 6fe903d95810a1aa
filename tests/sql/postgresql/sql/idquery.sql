CREATE EXTENSION idquery;

-- The answer, as a row and field by field.
SELECT * FROM idquery('110101991301001');
SELECT (idquery(n)).province, (idquery(n)).locality, (idquery(n)).check_passed
  FROM (VALUES ('341302199001010011'), ('11010120990101005x'), ('')) AS t(n);

-- NULL in, NULL out.
SELECT idquery(NULL) IS NULL AS answer, idquery_valid(NULL) IS NULL AS valid,
       idquery_mask(NULL) IS NULL AS masked, idquery_mask('x', NULL) IS NULL AS masked_keep,
       (SELECT count(*) FROM idquery_find(NULL)) AS found,
       (SELECT count(*) FROM idquery_make(NULL)) AS made;

-- Valid: the number could be real, as the answer's valid says.
SELECT n, idquery_valid(n), (idquery(n)).valid, (idquery(n)).reason FROM (VALUES
  ('110101199003074514'),
  ('11010519491231002X'),
  ('11010519491231002x'),
  ('１１０１０１１９９００３０７４５１４'),
  ('110101900307451'),
  ('110101199003074515'),
  ('110101209901010017'),
  ('110101199002304517'),
  ('999999199003074514'),
  (' 110101199003074514'),
  ('')) AS t(n);

-- Masking: every number, or the plausible ones only; full-width characters stay full-width.
SELECT idquery_mask('Zhang San 110101199003074514, tel 13800138000; 110101209901010017');
SELECT idquery_mask('110101199003074514 110101209901010017', keep_first => 3, keep_last => 2,
                    mask_char => '#', plausible_only => true);
SELECT idquery_mask('１１０１０１１９９００３０７４５１４');
SELECT idquery_mask('x', -1);
SELECT idquery_mask('x', 8, 7);
SELECT idquery_mask('x', mask_char => '**');

-- Finding: where each number is, in characters, as substr counts them.
SELECT f.*, substr(t, f.start, f.length) = f.number AS substr_agrees
  FROM (VALUES ('甲 110101199003074514，１１０１０１１９９００３０７４５１４ 110101209901010017')) AS v(t),
       idquery_find(t) AS f;
SELECT count(*) FROM idquery_find('no number here');

-- Making: the same numbers for the same seed, each valid; errors say what is wrong.
SELECT idquery_make(3, '4401', '1990-01-01', '1990-12-31', 'f', 7);
SELECT count(DISTINCT n) AS distinct_numbers, bool_and(idquery_valid(n)) AS all_valid,
       bool_and(n LIKE '4401%') AS in_region
  FROM idquery_make(1000, region => '4401', seed => 1) AS n;
SELECT count(*) FROM idquery_make(5);
SELECT idquery_make(1, '99');
SELECT idquery_make(1, born_from => '1990-02-01', born_to => '1990-01-01');
SELECT idquery_make(1, sex => 'x');
SELECT idquery_make(-1);

-- Volatility and parallel safety as declared: only what reads no date is IMMUTABLE, and the
-- answer holds valid and reason, which read it.
SELECT p.oid::regprocedure, p.provolatile, p.proparallel, p.proisstrict
  FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.classid = 'pg_proc'::regclass
  JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'idquery'
  ORDER BY p.proname;
CREATE TABLE people(id text);
CREATE INDEX people_by_province ON people(((idquery(id)).province));
CREATE INDEX people_by_validity ON people(idquery_valid(id));

-- A parallel plan runs the functions in the workers.
INSERT INTO people SELECT idquery_make(2000, seed => 3);
INSERT INTO people VALUES ('110101209901010017'), (NULL);
ANALYZE people;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;
EXPLAIN (COSTS OFF) SELECT count(*) FROM people WHERE idquery_valid(id);
SELECT count(*) FROM people WHERE idquery_valid(id);
SELECT count(*) FROM people WHERE (idquery(id)).check_passed;
RESET ALL;
DROP TABLE people;
DROP EXTENSION idquery;
