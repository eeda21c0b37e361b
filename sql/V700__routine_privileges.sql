-- Who may run what. Routines that run with the installation's rights (SECURITY DEFINER) are
-- executable only by the role that calls them, trigger functions by no login at all (a trigger
-- fires without that right, but nobody can attach the function to a table of their own), and no
-- routine of the module by PUBLIC. grants.sql grants kavro_user the rest after every run; see
-- docs/database.md, "Who may execute what".

-- New routines are executable by nobody until grants.sql says otherwise.
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
ALTER DEFAULT PRIVILEGES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger,
    kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud
    REVOKE EXECUTE ON FUNCTIONS FROM kavro_user;
-- Tables are read by default; grants.sql lists the ones the module writes.
ALTER DEFAULT PRIVILEGES IN SCHEMA kavro, kavro_mat, kavro_fis, kavro_ven, kavro_fin, kavro_ger,
    kavro_pcp, kavro_agr, kavro_pec, kavro_pdv, kavro_rh, tavrolin$aud
    REVOKE INSERT, UPDATE, DELETE ON TABLES FROM kavro_user;

-- A permanent table of the module's own schemas: the only tables the installation's routines
-- accept (never a temporary table, nor one of another schema).
CREATE OR REPLACE FUNCTION kavro.tabela_do_modulo(p_tabela oid) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
                    WHERE c.oid = p_tabela AND c.relkind IN ('r', 'p') AND c.relpersistence = 'p'
                      AND n.nspname IN ('kavro', 'kavro_mat', 'kavro_fis', 'kavro_ven', 'kavro_fin', 'kavro_ger',
                                        'kavro_pcp', 'kavro_agr', 'kavro_pec', 'kavro_pdv', 'kavro_rh'))
$$;

-- ---------------------------------------------------------------- records created on this connection

-- A record is marked as created by this connection only by this trigger, after a row really was
-- inserted into one of the module's tables (grants.sql attaches it to every record table). No
-- login may execute it, so nobody attaches it elsewhere; the user-callable entry is gone.
DROP FUNCTION IF EXISTS kavro.registra_registro_novo(oid, text[]);

CREATE OR REPLACE FUNCTION kavro.marca_registro_novo() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF TG_OP <> 'INSERT' OR TG_WHEN <> 'AFTER' OR TG_LEVEL <> 'ROW' OR NOT kavro.tabela_do_modulo(TG_RELID) THEN
        RAISE EXCEPTION 'kavro.marca_registro_novo serve apenas às tabelas do módulo.';
    END IF;
    -- Only a login that may add but not change needs to know what it created.
    IF NOT EXISTS (SELECT 1 FROM kavro.usuario_restricao r
                    WHERE r.usuario = session_user AND r.no_update = 1 AND r.no_insert = 0) THEN
        RETURN NULL;
    END IF;
    -- Once a connection: marks of connections that are gone are forgotten.
    IF pg_catalog.current_setting('kavro.registro_novo_limpo', true) IS DISTINCT FROM 'S' THEN
        PERFORM pg_catalog.set_config('kavro.registro_novo_limpo', 'S', false);
        DELETE FROM kavro.registro_novo_sessao r
         WHERE pg_catalog.split_part(r.sessao, '@', 1)::integer NOT IN (SELECT a.pid FROM pg_catalog.pg_stat_activity a
                                                                         WHERE a.pid IS NOT NULL);
    END IF;
    INSERT INTO kavro.registro_novo_sessao (sessao, tabela, chave)
    VALUES (kavro.id_sessao(), TG_RELID, kavro.valores_chave(pg_catalog.to_jsonb(NEW), kavro.chave_primaria(TG_RELID)))
    ON CONFLICT DO NOTHING;
    RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION kavro.registro_novo(p_tabela oid, p_chave text[]) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT kavro.tabela_do_modulo(p_tabela)
       AND EXISTS (SELECT 1 FROM kavro.registro_novo_sessao
                    WHERE sessao = kavro.id_sessao() AND tabela = p_tabela AND chave = p_chave)
$$;

-- The user restrictions, as before, without marking records itself (marca_registro_novo does).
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

-- ---------------------------------------------------------------- audit

-- Each audited table has a trigger function of its own, made from its columns: the row's changes
-- are one expression (a column-by-column loop over the row as jsonb cost about half a
-- millisecond a row). VALORES1 keeps its form, "FIELD:previous»new" joined by "#" in column order,
-- each value as jsonb writes it. The function runs with the installation's rights, is executable
-- by nobody, and refuses to run for any table but its own.
CREATE TABLE tavrolin$aud.tabela_auditada (
    tabela       varchar(128) NOT NULL, -- schema.table
    coluna_chave varchar(128) NOT NULL, -- the column whose value the rows are filed under
    CONSTRAINT tabela_auditada_pk PRIMARY KEY (tabela)
);

-- A value as the audit writes it: jsonb's text, "#" and "»" replaced so that the entries always
-- split back into their fields.
CREATE OR REPLACE FUNCTION tavrolin$aud.valor(p_valor jsonb) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_catalog.replace(pg_catalog.replace(coalesce(p_valor #>> '{}', ''), '#', '＃'), '»', '>>')
$$;

-- (Re)makes the audit trigger of a table from its columns as they are now; grants.sql runs it for
-- every audited table after each upgrade, so a column added later is audited too.
CREATE OR REPLACE FUNCTION tavrolin$aud.gera_auditoria(p_tabela text, p_coluna_chave text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $gera$
DECLARE
    v_tabela  oid := p_tabela::regclass::oid;
    v_esquema text;
    v_nome    text;
    v_funcao  text;
    v_campos  text;
BEGIN
    IF NOT kavro.tabela_do_modulo(v_tabela) THEN
        RAISE EXCEPTION 'Somente tabelas do módulo são auditadas: %.', p_tabela;
    END IF;
    SELECT n.nspname, c.relname INTO v_esquema, v_nome
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE c.oid = v_tabela;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute a
                    WHERE a.attrelid = v_tabela AND a.attname = p_coluna_chave AND a.attnum > 0
                      AND NOT a.attisdropped) THEN
        RAISE EXCEPTION 'A tabela % não tem a coluna %.', p_tabela, p_coluna_chave;
    END IF;
    v_funcao := pg_catalog.format('tavrolin$aud.%I', 'audita__' || v_esquema || '__' || v_nome);
    SELECT pg_catalog.string_agg(pg_catalog.format(
               'CASE WHEN NEW.%1$I IS DISTINCT FROM OLD.%1$I THEN %2$L || tavrolin$aud.valor(pg_catalog.to_jsonb(OLD.%1$I))'
               ' || ''»'' || tavrolin$aud.valor(pg_catalog.to_jsonb(NEW.%1$I)) END',
               a.attname, pg_catalog.upper(a.attname) || ':'), E',\n        ' ORDER BY a.attnum)
      INTO v_campos
      FROM pg_catalog.pg_attribute a
     WHERE a.attrelid = v_tabela AND a.attnum > 0 AND NOT a.attisdropped;
    EXECUTE pg_catalog.format($f$
CREATE OR REPLACE FUNCTION %1$s() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $corpo$
DECLARE
    v_valores text;
BEGIN
    IF TG_RELID <> %2$s OR TG_WHEN <> 'AFTER' OR TG_LEVEL <> 'ROW' THEN
        RAISE EXCEPTION 'Este gatilho de auditoria é da tabela %3$s.';
    END IF;
    v_valores := pg_catalog.array_to_string(ARRAY[
        %4$s], '#');
    IF TG_OP = 'UPDATE' AND v_valores = '' THEN
        RETURN NULL;
    END IF;
    INSERT INTO tavrolin$aud.log_auditoria (data, usuario, dono, tabela, chave, operacao, valores1)
    VALUES (localtimestamp(0), session_user, %5$L, %6$L,
            pg_catalog.to_jsonb(coalesce(NEW.%7$I, OLD.%7$I)) #>> '{}', pg_catalog.left(TG_OP, 1), v_valores);
    RETURN NULL;
END
$corpo$$f$, v_funcao, v_tabela, p_tabela, v_campos, pg_catalog.upper(v_esquema), pg_catalog.upper(v_nome),
                              p_coluna_chave);
    EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION %s() FROM PUBLIC', v_funcao);
    EXECUTE pg_catalog.format('CREATE OR REPLACE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE ON %s'
                              ' FOR EACH ROW EXECUTE FUNCTION %s()', v_nome || '_auditoria', v_tabela::regclass,
                              v_funcao);
END
$gera$;

-- Materials are filed under their code; products under their material's code, so the history of
-- a material shows the changes of its products too.
INSERT INTO tavrolin$aud.tabela_auditada (tabela, coluna_chave) VALUES
 ('kavro_mat.material', 'codigo_material'), ('kavro_ven.produto', 'codigo_material');
SELECT tavrolin$aud.gera_auditoria(tabela, coluna_chave) FROM tavrolin$aud.tabela_auditada;
DROP FUNCTION tavrolin$aud.audita_registro();
DROP FUNCTION tavrolin$aud.valores_alterados(jsonb, jsonb, text[]);

-- ---------------------------------------------------------------- value lists

-- The session filter runs before any condition of the caller's: a function of the login's own in
-- the WHERE never sees another connection's rows.
ALTER VIEW kavro.clausula_in SET (security_barrier = true);

-- ---------------------------------------------------------------- blocking

-- An item's situation follows its block history: it changes only through the history row that
-- kavro_mat.pkg_material__registra_bloqueio writes (with the installation's rights), never by
-- writing the column.
CREATE OR REPLACE FUNCTION kavro_mat.material_situacao_protegida() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NEW.situacao IS DISTINCT FROM OLD.situacao
       AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_roles o ON o.oid = c.relowner
                        WHERE c.oid = TG_RELID AND o.rolname = current_user)
       AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles u WHERE u.rolname = current_user AND u.rolsuper) THEN
        RAISE EXCEPTION 'Atenção! A situação do item % muda somente pelo bloqueio/desbloqueio com motivo.',
            OLD.codigo_material;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER material_situacao_protegida
    BEFORE UPDATE OF situacao ON kavro_mat.material
    FOR EACH ROW EXECUTE FUNCTION kavro_mat.material_situacao_protegida();

-- Block and unblock with an active reason only.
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
    IF EXISTS (SELECT 1 FROM kavro_mat.motivo_bloqueio_material mb
                WHERE mb.id_motivo_bloqueio_material = p_id_motivo_bloqueio_material AND mb.ativo <> 1) THEN
        RAISE EXCEPTION 'Atenção! O motivo % está inativo.', p_id_motivo_bloqueio_material;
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

-- ---------------------------------------------------------------- the company of the connection

-- Anyone may SET kavro.empresa by hand: the value counts only for a company the login may use.
CREATE OR REPLACE FUNCTION kavro.pkg_kavro__get_empresa() RETURNS integer
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_empresa integer := NULLIF(pg_catalog.current_setting('kavro.empresa', true), '')::integer;
BEGIN
    IF v_empresa IS NOT NULL AND kavro.permissao_empresa(v_empresa) <> 1 THEN
        RAISE EXCEPTION 'Atenção! A empresa % não é permitida ao usuário %.', v_empresa, session_user
            USING HINT = 'As empresas de cada usuário são definidas em KAVRO.USUARIO_EMPRESA.';
    END IF;
    RETURN v_empresa;
END
$$;
