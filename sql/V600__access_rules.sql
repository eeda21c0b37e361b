-- The database holds the access rules the module's windows enforce, so that a login may do
-- through any client exactly what it may do through the module (see docs/database.md, "Access
-- rules"). Which tables each role may write is settled in grants.sql, re-applied after every run;
-- this file holds the routines and tables the rules need.

-- Administrators: members of kavro_admin by a direct grant (as the windows ask), and superusers.
CREATE OR REPLACE FUNCTION kavro.usuario_administrador() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_roles u
                    WHERE u.rolname = session_user
                      AND (u.rolsuper OR EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
                                                   JOIN pg_catalog.pg_roles r ON r.oid = m.roleid
                                                  WHERE m.member = u.oid AND r.rolname = 'kavro_admin')))
$$;

-- ---------------------------------------------------------------- grants of groups

CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo_usuario__exige_administrador() RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT kavro.usuario_administrador() THEN
        RAISE EXCEPTION 'Atenção! Somente administradores (KAVRO_ADMIN) podem alterar as permissões dos grupos.';
    END IF;
END
$$;

-- Grants a user the six flags on one family and group; an existing grant takes the new flags.
-- Used by the bulk grant window.
CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo_usuario__adiciona_permissao(
    p_codigo_familia numeric, p_codigo_grupo numeric, p_usuario text,
    p_autoriza_requisicao numeric, p_confirma_compra numeric, p_requisitar numeric,
    p_manutencao numeric, p_permite_compra_direta numeric, p_solicita_compra numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro_mat, pg_temp AS $$
BEGIN
    PERFORM kavro_mat.pkg_grupo_usuario__exige_administrador();
    IF coalesce(pg_catalog.btrim(p_usuario), '') = '' THEN
        RAISE EXCEPTION 'Usuário não informado para a permissão.';
    END IF;
    INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao,
                                         confirma_compra, requisitar, manutencao, permite_compra_direta,
                                         solicita_compra)
    VALUES (p_codigo_familia, p_codigo_grupo, pg_catalog.upper(pg_catalog.btrim(p_usuario)),
            coalesce(p_autoriza_requisicao, 0), coalesce(p_confirma_compra, 0), coalesce(p_requisitar, 0),
            coalesce(p_manutencao, 0), coalesce(p_permite_compra_direta, 0), coalesce(p_solicita_compra, 0))
    ON CONFLICT (codigo_familia, codigo_grupo, usuario) DO UPDATE
       SET autoriza_requisicao = EXCLUDED.autoriza_requisicao,
           confirma_compra = EXCLUDED.confirma_compra,
           requisitar = EXCLUDED.requisitar,
           manutencao = EXCLUDED.manutencao,
           permite_compra_direta = EXCLUDED.permite_compra_direta,
           solicita_compra = EXCLUDED.solicita_compra;
END
$$;

-- One grant of the group window's "Usuários" tab: a new grant, or new flags for the grant of that
-- family, group and user (a grant's user is never changed, only its flags).
CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo_usuario__grava_permissao(
    p_codigo_familia numeric, p_codigo_grupo numeric, p_usuario text,
    p_autoriza_requisicao numeric, p_confirma_compra numeric, p_requisitar numeric,
    p_manutencao numeric, p_permite_compra_direta numeric, p_solicita_compra numeric)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro_mat, pg_temp AS $$
BEGIN
    PERFORM kavro_mat.pkg_grupo_usuario__adiciona_permissao(p_codigo_familia, p_codigo_grupo, p_usuario,
        p_autoriza_requisicao, p_confirma_compra, p_requisitar, p_manutencao, p_permite_compra_direta,
        p_solicita_compra);
END
$$;

-- Removes one grant of the "Usuários" tab; 1 when a grant was removed.
CREATE OR REPLACE FUNCTION kavro_mat.pkg_grupo_usuario__exclui_permissao(
    p_codigo_familia numeric, p_codigo_grupo numeric, p_usuario text)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro_mat, pg_temp AS $$
DECLARE
    v_count integer;
BEGIN
    PERFORM kavro_mat.pkg_grupo_usuario__exige_administrador();
    DELETE FROM kavro_mat.grupo_usuario
     WHERE codigo_familia = p_codigo_familia AND codigo_grupo = p_codigo_grupo
       AND usuario = pg_catalog.upper(pg_catalog.btrim(p_usuario));
    GET DIAGNOSTICS v_count = ROW_COUNT;
    RETURN v_count;
END
$$;

-- ---------------------------------------------------------------- audit and history

-- Written only here: SECURITY DEFINER with a fixed search_path, every name qualified, the login
-- (session_user) as the author. Users can neither insert, change nor delete audit rows.
CREATE OR REPLACE FUNCTION tavrolin$aud.audita_registro() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, tavrolin$aud, pg_temp AS $$
DECLARE
    v_old      jsonb;
    v_new      jsonb;
    v_colunas  text[];
    v_valores  text;
    v_chave    text;
BEGIN
    IF TG_OP <> 'INSERT' THEN
        v_old := pg_catalog.to_jsonb(OLD);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        v_new := pg_catalog.to_jsonb(NEW);
    END IF;
    SELECT pg_catalog.array_agg(a.attname::text ORDER BY a.attnum) INTO v_colunas
      FROM pg_catalog.pg_attribute a
     WHERE a.attrelid = TG_RELID AND a.attnum > 0 AND NOT a.attisdropped;
    v_valores := tavrolin$aud.valores_alterados(v_old, v_new, v_colunas);
    IF TG_OP = 'UPDATE' AND v_valores = '' THEN
        RETURN NULL;
    END IF;
    v_chave := pg_catalog.jsonb_extract_path_text(coalesce(v_new, v_old), TG_ARGV[0]);
    INSERT INTO tavrolin$aud.log_auditoria (data, usuario, dono, tabela, chave, operacao, valores1)
    VALUES (localtimestamp(0), session_user, pg_catalog.upper(TG_TABLE_SCHEMA),
            pg_catalog.upper(TG_TABLE_NAME), v_chave, pg_catalog.left(TG_OP, 1), v_valores);
    RETURN NULL;
END
$$;

ALTER FUNCTION tavrolin$aud.valores_alterados(jsonb, jsonb, text[]) SET search_path = pg_catalog, pg_temp;

-- Block and unblock of an item with a reason (the supplies list's "Bloquear"): the history row
-- takes the reason's description and type and the login; its trigger sets the item's situation.
-- Allowed to the users who maintain the item's group (the items the supplies list shows them)
-- and to administrators. Gives the number of rows written: 0 when the reason does not exist.
CREATE OR REPLACE FUNCTION kavro_mat.pkg_material__registra_bloqueio(p_codigo_material numeric,
                                                                     p_id_motivo_bloqueio_material numeric)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro_mat, pg_temp AS $$
DECLARE
    v_count integer;
BEGIN
    IF NOT kavro.usuario_administrador() AND NOT EXISTS (
           SELECT 1 FROM kavro_mat.material m
             JOIN kavro_mat.grupo_usuario gu ON gu.codigo_familia = m.codigo_familia
                                            AND gu.codigo_grupo = m.codigo_grupo
            WHERE m.codigo_material = p_codigo_material
              AND gu.usuario = pg_catalog.upper(pg_catalog.btrim(session_user)) AND gu.manutencao = 1) THEN
        RAISE EXCEPTION 'Atenção! O usuário não tem permissão de manutenção no grupo deste item.';
    END IF;
    INSERT INTO kavro_mat.historico_bloqueio_material (id_historico_bloqueio_material, codigo_material, data,
                                                       motivo, tipo, usuario, id_motivo_bloqueio_material)
    SELECT pg_catalog.nextval('kavro_mat.sq_historico_bloqueio_material'), p_codigo_material,
           localtimestamp(0), mb.descricao, mb.tipo, session_user, mb.id_motivo_bloqueio_material
      FROM kavro_mat.motivo_bloqueio_material mb
     WHERE mb.id_motivo_bloqueio_material = p_id_motivo_bloqueio_material;
    GET DIAGNOSTICS v_count = ROW_COUNT;
    RETURN v_count;
END
$$;

-- ---------------------------------------------------------------- companies of the login

CREATE OR REPLACE FUNCTION kavro.pkg_kavro__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_empresa integer := pg_catalog.trunc(p_empresa)::integer;
BEGIN
    IF v_empresa IS NULL THEN
        PERFORM pg_catalog.set_config('kavro.empresa', '', false);
        RETURN;
    END IF;
    IF kavro.permissao_empresa(v_empresa) <> 1 THEN
        RAISE EXCEPTION 'Atenção! A empresa % não é permitida ao usuário %.', v_empresa, session_user
            USING HINT = 'As empresas de cada usuário são definidas em KAVRO.USUARIO_EMPRESA.';
    END IF;
    PERFORM pg_catalog.set_config('kavro.empresa', v_empresa::text, false);
END
$$;

-- Every SECURITY DEFINER routine searches pg_catalog first and the temporary schema last.
ALTER FUNCTION kavro.pkg_kavro__get_no_insert() SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION kavro.pkg_kavro__get_no_update() SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION kavro.pkg_kavro__get_no_delete() SET search_path = pg_catalog, pg_temp;
ALTER FUNCTION kavro.permissao_empresa(numeric) SET search_path = pg_catalog, pg_temp;

-- ---------------------------------------------------------------- value lists per session

-- KAVRO.CLAUSULA_IN keeps its name and columns for the statements that fill and read it, but is
-- now a view of the connection's own rows: two sessions using list 0 at once never see, empty or
-- refill each other's values. The rows live in kavro.clausula_in_sessao, which users do not reach.
DELETE FROM kavro.clausula_in;
ALTER TABLE kavro.clausula_in RENAME TO clausula_in_sessao;
ALTER INDEX kavro.clausula_in_chave RENAME TO clausula_in_sessao_chave_old;
DROP INDEX kavro.clausula_in_sessao_chave_old;
ALTER TABLE kavro.clausula_in_sessao ADD COLUMN sessao varchar(80) NOT NULL DEFAULT kavro.id_sessao();
CREATE INDEX clausula_in_sessao_chave ON kavro.clausula_in_sessao (sessao, chave);
CREATE VIEW kavro.clausula_in AS
    SELECT chave, numero, data, caracter
      FROM kavro.clausula_in_sessao
     WHERE sessao = kavro.id_sessao();

-- The first list a connection empties (LimpaClausulaIn) also takes away the rows of connections
-- that ended without emptying theirs.
CREATE OR REPLACE FUNCTION kavro.clausula_in_limpa_encerradas() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro, pg_temp AS $$
BEGIN
    IF pg_catalog.pg_trigger_depth() > 1
       OR pg_catalog.current_setting('kavro.clausula_in_limpa', true) = 'S' THEN
        RETURN NULL;
    END IF;
    PERFORM pg_catalog.set_config('kavro.clausula_in_limpa', 'S', false);
    -- Process ids are seen whoever owns the session (a reused one keeps the old rows, unseen).
    DELETE FROM kavro.clausula_in_sessao c
     WHERE pg_catalog.split_part(c.sessao, '@', 1)::integer NOT IN (SELECT a.pid FROM pg_catalog.pg_stat_activity a
                                                                     WHERE a.pid IS NOT NULL);
    RETURN NULL;
END
$$;
CREATE TRIGGER clausula_in_limpa_encerradas
    AFTER DELETE ON kavro.clausula_in_sessao
    FOR EACH STATEMENT EXECUTE FUNCTION kavro.clausula_in_limpa_encerradas();

-- ---------------------------------------------------------------- user restrictions

-- The primary key columns of a table, in key order.
CREATE OR REPLACE FUNCTION kavro.chave_primaria(p_tabela oid) RETURNS text[]
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_catalog.array_agg(a.attname::text ORDER BY k.ordem)
      FROM pg_catalog.pg_index i
     CROSS JOIN LATERAL pg_catalog.unnest(i.indkey) WITH ORDINALITY AS k(attnum, ordem)
      JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
     WHERE i.indrelid = p_tabela AND i.indisprimary
$$;

-- The condition that finds a row of the table (alias t) by its key values, given as the text
-- array $1 in key order; it uses the key's index.
CREATE OR REPLACE FUNCTION kavro.condicao_chave(p_tabela oid) RETURNS text
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_catalog.string_agg(pg_catalog.format('t.%I = CAST($1[%s] AS %s)', a.attname, k.ordem,
                                                   pg_catalog.format_type(a.atttypid, a.atttypmod)),
                                 ' AND ' ORDER BY k.ordem)
      FROM pg_catalog.pg_index i
     CROSS JOIN LATERAL pg_catalog.unnest(i.indkey) WITH ORDINALITY AS k(attnum, ordem)
      JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
     WHERE i.indrelid = p_tabela AND i.indisprimary
$$;

-- The values of the given columns of a row, in the given order.
CREATE OR REPLACE FUNCTION kavro.valores_chave(p_linha jsonb, p_colunas text[]) RETURNS text[]
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_catalog.array_agg(p_linha ->> c.nome ORDER BY c.ordem)
      FROM pg_catalog.unnest(p_colunas) WITH ORDINALITY AS c(nome, ordem)
$$;

-- Records a login created on its connection. A login that may add records but not change them
-- (NO_UPDATE = 1, NO_INSERT = 0) goes on saving the record it is creating (the material window
-- saves a new material before its unit conversions, then saves it again) and adds its rows: the
-- rules let it change what this connection created, and nothing else.
CREATE TABLE kavro.registro_novo_sessao (
    sessao varchar(80) NOT NULL,
    tabela oid NOT NULL,
    chave  text[] NOT NULL,
    CONSTRAINT registro_novo_sessao_pk PRIMARY KEY (sessao, tabela, chave)
);

-- Called by the restriction trigger after a row was inserted. The row must exist and have been
-- written by the caller's own transaction, still in progress: nothing else can be claimed.
CREATE OR REPLACE FUNCTION kavro.registra_registro_novo(p_tabela oid, p_chave text[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_condicao text := kavro.condicao_chave(p_tabela);
    v_xmin     text;
    v_atual    bigint := pg_catalog.pg_current_xact_id()::text::bigint;
    v_xid      bigint;
BEGIN
    IF v_condicao IS NULL OR pg_catalog.pg_trigger_depth() = 0 THEN
        RETURN;
    END IF;
    EXECUTE pg_catalog.format('SELECT t.xmin::text FROM %s t WHERE %s', p_tabela::regclass, v_condicao)
       INTO v_xmin USING p_chave;
    IF v_xmin IS NULL THEN
        RETURN;
    END IF;
    -- The row's transaction id with the epoch of now.
    v_xid := (v_atual >> 32 << 32) | v_xmin::bigint;
    IF v_xid > v_atual + 2147483648 THEN
        v_xid := v_xid - 4294967296;
    ELSIF v_xid < v_atual - 2147483648 THEN
        v_xid := v_xid + 4294967296;
    END IF;
    -- Visible to us and still in progress: written by this very transaction.
    IF pg_catalog.pg_xact_status(v_xid::text::xid8) IS DISTINCT FROM 'in progress' THEN
        RETURN;
    END IF;
    -- Rows of connections that are gone are forgotten.
    DELETE FROM kavro.registro_novo_sessao r
     WHERE pg_catalog.split_part(r.sessao, '@', 1)::integer NOT IN (SELECT a.pid FROM pg_catalog.pg_stat_activity a
                                                                     WHERE a.pid IS NOT NULL);
    INSERT INTO kavro.registro_novo_sessao (sessao, tabela, chave)
    VALUES (kavro.id_sessao(), p_tabela, p_chave)
    ON CONFLICT DO NOTHING;
END
$$;

CREATE OR REPLACE FUNCTION kavro.registro_novo(p_tabela oid, p_chave text[]) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM kavro.registro_novo_sessao
                    WHERE sessao = kavro.id_sessao() AND tabela = p_tabela AND chave = p_chave)
$$;

-- The user restrictions NO_INSERT / NO_UPDATE / NO_DELETE (kavro.usuario_restricao), with the
-- meaning the windows give them, on every table a login may write (attached by grants.sql):
-- - a record of a registry (no argument): adding needs NO_INSERT = 0, changing NO_UPDATE = 0
--   (or a record this connection created), deleting NO_DELETE = 0;
-- - a row that belongs to a record (arguments: the record's table, then the row's columns that
--   hold the record's key, in key order: a material's unit conversions, stock rows, suppliers)
--   is part of that record: adding, changing or deleting it changes the record and needs
--   NO_UPDATE = 0, or a record this connection created; deleting it also goes with deleting the
--   record (NO_DELETE = 0), which the deferred trigger restricao_usuario_exclusao checks at commit.
-- Writes made by the installation's own routines (SECURITY DEFINER, running as the tables' owner)
-- and by foreign-key actions are not checked here: their own rules decide.
CREATE OR REPLACE FUNCTION kavro.restricao_usuario() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_no_insert integer;
    v_no_update integer;
    v_no_delete integer;
    v_tabela    text := pg_catalog.upper(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME);
    v_linha     jsonb;
    v_pai       oid;
    v_colunas   text[];
    v_chave     text[];
    v_existe    boolean;
BEGIN
    SELECT r.no_insert, r.no_update, r.no_delete INTO v_no_insert, v_no_update, v_no_delete
      FROM kavro.usuario_restricao r
     WHERE r.usuario = session_user;
    IF NOT FOUND OR (v_no_insert = 0 AND v_no_update = 0 AND v_no_delete = 0) THEN
        RETURN NULL;
    END IF;
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_roles o ON o.oid = c.relowner
                WHERE c.oid = TG_RELID AND o.rolname = current_user)
       OR EXISTS (SELECT 1 FROM pg_catalog.pg_roles u WHERE u.rolname = current_user AND u.rolsuper) THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' THEN
        v_linha := pg_catalog.to_jsonb(OLD);
    ELSE
        v_linha := pg_catalog.to_jsonb(NEW);
    END IF;

    IF TG_NARGS = 0 THEN
        IF TG_OP = 'INSERT' THEN
            IF v_no_insert = 1 THEN
                RAISE EXCEPTION 'Atenção! O usuário % não tem permissão para incluir registros (%).',
                    session_user, v_tabela;
            END IF;
            IF v_no_update = 1 THEN
                PERFORM kavro.registra_registro_novo(TG_RELID,
                                                     kavro.valores_chave(v_linha, kavro.chave_primaria(TG_RELID)));
            END IF;
        ELSIF TG_OP = 'UPDATE' THEN
            IF v_no_update = 1 AND NOT kavro.registro_novo(TG_RELID,
                   kavro.valores_chave(pg_catalog.to_jsonb(OLD), kavro.chave_primaria(TG_RELID))) THEN
                RAISE EXCEPTION 'Atenção! O usuário % não tem permissão para alterar registros (%).',
                    session_user, v_tabela;
            END IF;
        ELSIF v_no_delete = 1 THEN
            RAISE EXCEPTION 'Atenção! O usuário % não tem permissão para excluir registros (%).',
                session_user, v_tabela;
        END IF;
        RETURN NULL;
    END IF;

    -- A row of a record.
    v_pai := TG_ARGV[0]::regclass::oid;
    v_colunas := TG_ARGV[1:TG_NARGS - 1];
    v_chave := kavro.valores_chave(v_linha, v_colunas);
    IF TG_NAME = 'restricao_usuario_exclusao' THEN
        -- At commit: a row deleted by a login that may not change records went with its record.
        IF v_no_update = 1 AND NOT kavro.registro_novo(v_pai, v_chave) THEN
            EXECUTE pg_catalog.format('SELECT EXISTS (SELECT 1 FROM %s t WHERE %s)', v_pai::regclass,
                                      kavro.condicao_chave(v_pai))
               INTO v_existe USING v_chave;
            IF v_existe THEN
                RAISE EXCEPTION 'Atenção! O usuário % não tem permissão para alterar registros (%).',
                    session_user, v_tabela;
            END IF;
        END IF;
        RETURN NULL;
    END IF;
    IF v_no_update = 0 THEN
        RETURN NULL;
    END IF;
    IF kavro.registro_novo(v_pai, v_chave)
       AND (TG_OP <> 'UPDATE' OR kavro.registro_novo(v_pai, kavro.valores_chave(pg_catalog.to_jsonb(OLD), v_colunas))) THEN
        RETURN NULL;
    END IF;
    IF TG_OP = 'DELETE' AND v_no_delete = 0 THEN
        RETURN NULL; -- checked at commit (restricao_usuario_exclusao)
    END IF;
    RAISE EXCEPTION 'Atenção! O usuário % não tem permissão para alterar registros (%).', session_user, v_tabela;
END
$$;
