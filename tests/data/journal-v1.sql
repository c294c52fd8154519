-- The journal as the first schema wrote it: the logs and the post as plain
-- text. tests/data/journal-v1.sqlite is made from this file with
--   sqlite3 tests/data/journal-v1.sqlite < tests/data/journal-v1.sql
-- and kept as it is, so that every later program is tried on a real file.
CREATE TABLE entry (id TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL,
    time INTEGER NOT NULL, duel_type INTEGER NOT NULL, fields TEXT NOT NULL,
    label TEXT NOT NULL, fingerprint TEXT NOT NULL, word1 TEXT NOT NULL,
    word2 TEXT NOT NULL, secret TEXT NOT NULL, message TEXT NOT NULL,
    log1 TEXT NOT NULL, log2 TEXT NOT NULL, post TEXT NOT NULL);
INSERT INTO entry VALUES ('0123456789abcdef0123456789abcdef', 0, 1797400000000, 2,
    '20' || char(31) || '4' || char(31) || '4' || char(31) || '3' || char(31) ||
    '22' || char(31) || '4' || char(31) || '4' || char(31) || '3',
    'Ветка у мельницы', '', '', '', '', '',
    '20(3) | 15(5) | 14(1) | 13(3) | 8(6) | 7(2) | 6(4) | 1(2) | убит: поражение;',
    '22(6) | 22(1) | 22(1) | 22(6) | 22(5) | 17(5) | 17(6) | 17(5) | 17(5);', '');
INSERT INTO entry VALUES ('fedcba9876543210fedcba9876543210', 1, 1797400060000, 0,
    '12' || char(31) || '20' || char(31) || '0' || char(31) || '5' || char(31) ||
    '31' || char(31) || '10' || char(31) || '0' || char(31) || '3',
    'Дуэль на площади', 'QV2-0a3714238061d0dac89e33072c962a749321bd11690b2c30e7fbe1303943e954', '', '', '00112233445566778899aabbccddeeff', '',
    '', '', '');
INSERT INTO entry VALUES ('00000000000000000000000000000001', 2, 1797400120000, 0,
    char(31) || char(31) || char(31) || char(31) || char(31) || char(31) || char(31),
    '', 'QV2-0a3714238061d0dac89e33072c962a749321bd11690b2c30e7fbe1303943e954', '', 'ворон-клинок-сова-21457', '', '', '', '', '');
PRAGMA user_version = 1;
