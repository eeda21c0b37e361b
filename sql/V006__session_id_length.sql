-- A session identifier holds the process id, the server's start and the backend's start: room for
-- process ids of any length.
ALTER TABLE kavro_fis.inconsistencia_contabilizacao ALTER COLUMN sessao TYPE varchar(80);
