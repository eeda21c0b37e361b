-- Inconsistencies of a failed on-line accounting run.
--
-- The accounting routines stop a run by raising an error whose text contains "CTB_ONLINE" and,
-- in its DETAIL, one line per inconsistency:
--   CTB|company|dd/mm/yyyy|key|kind|document|description
-- The module passes the raw text to grava_inconsistencia, which records the lines for the current
-- session only; the clean-up removes only that session's rows.

CREATE TABLE kavro_fis.inconsistencia_contabilizacao (
    id_inconsistencia bigserial PRIMARY KEY,
    sessao            varchar(40) NOT NULL,
    codigo_empresa    integer,
    data              date,
    chave             varchar(100),
    especie           varchar(20),
    documento         varchar(60),
    descricao_erro    varchar(4000)
);
CREATE INDEX inconsistencia_contabilizacao_sessao ON kavro_fis.inconsistencia_contabilizacao (sessao);

-- Identifies this connection for as long as it lives.
CREATE OR REPLACE FUNCTION kavro.id_sessao() RETURNS varchar
LANGUAGE sql STABLE AS $$
    SELECT pg_backend_pid()::text || '@' || to_char(pg_postmaster_start_time(), 'YYYYMMDDHH24MISS')
           || '/' || (SELECT to_char(backend_start, 'YYYYMMDDHH24MISSUS')
                        FROM pg_stat_get_activity(pg_backend_pid()))
$$;

CREATE OR REPLACE FUNCTION kavro_fis.pkg_inconsistencia_contabil__grava_inconsistencia(p_erro text)
RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    v_line   text;
    v_fields text[];
    v_count  integer := 0;
BEGIN
    FOR v_line IN SELECT unnest(string_to_array(coalesce(p_erro, ''), E'\n')) LOOP
        v_line := regexp_replace(v_line, '^\s*(DETAIL:\s*)?', '');
        IF v_line LIKE 'CTB|%' THEN
            v_fields := string_to_array(v_line, '|');
            INSERT INTO kavro_fis.inconsistencia_contabilizacao
                (sessao, codigo_empresa, data, chave, especie, documento, descricao_erro)
            VALUES (kavro.id_sessao(), nullif(v_fields[2], '')::integer,
                    to_date(nullif(v_fields[3], ''), 'DD/MM/YYYY'), v_fields[4], v_fields[5],
                    v_fields[6], array_to_string(v_fields[7:], '|'));
            v_count := v_count + 1;
        END IF;
    END LOOP;
    RETURN v_count;
END
$$;

CREATE OR REPLACE FUNCTION kavro_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM kavro_fis.inconsistencia_contabilizacao WHERE sessao = kavro.id_sessao();
END
$$;
