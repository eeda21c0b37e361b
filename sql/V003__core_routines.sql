-- Shared routines. Package routines follow schema.package__routine.

-- Current company of the connection: a session setting, so each connection keeps its own.
CREATE OR REPLACE FUNCTION kavro.pkg_kavro__get_empresa() RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('kavro.empresa', true), '')::integer
$$;

CREATE OR REPLACE FUNCTION kavro.pkg_kavro__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('kavro.empresa', trunc(p_empresa)::integer::text, false);
END
$$;

CREATE OR REPLACE FUNCTION kavro.pkg_kavro__get_no_insert() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
    SELECT no_insert FROM kavro.usuario_restricao WHERE usuario = session_user
$$;

CREATE OR REPLACE FUNCTION kavro.pkg_kavro__get_no_update() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
    SELECT no_update FROM kavro.usuario_restricao WHERE usuario = session_user
$$;

CREATE OR REPLACE FUNCTION kavro.pkg_kavro__get_no_delete() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
    SELECT no_delete FROM kavro.usuario_restricao WHERE usuario = session_user
$$;

-- Language and number formats of the connection: day-first dates, dot decimals, UTF-8.
CREATE OR REPLACE PROCEDURE kavro.set_nls_parameters()
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    PERFORM set_config('lc_numeric', 'C', false);
    PERFORM set_config('client_encoding', 'UTF8', false);
END
$$;

-- The digits of a text, in order.
CREATE OR REPLACE FUNCTION kavro.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(coalesce(p_texto, ''), '[^0-9]', '', 'g')
$$;

-- Number of child accounts of an account: postings go only to accounts where it is 0.
CREATE OR REPLACE FUNCTION kavro_fis.pkg_conta_contabil__possui_filhos(p_codigo_conta_contabil numeric)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT count(*)::integer FROM kavro_fis.conta_contabil
     WHERE codigo_conta_contabil_pai = p_codigo_conta_contabil
$$;

-- 1 when the connected user may use the company.
CREATE OR REPLACE FUNCTION kavro.permissao_empresa(p_empresa numeric) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
    SELECT CASE WHEN pg_has_role(session_user, 'kavro_admin', 'MEMBER')
                  OR EXISTS (SELECT 1 FROM kavro.usuario_empresa
                              WHERE usuario = session_user AND codigo_empresa = p_empresa)
                THEN 1 ELSE 0 END
$$;

CREATE OR REPLACE VIEW kavro.empresas_permitidas AS
    SELECT e.codigo_empresa, e.razao_social
      FROM kavro_fis.empresa e
     WHERE kavro.permissao_empresa(e.codigo_empresa) = 1;
