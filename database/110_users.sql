/* Users. Passwords are stored only as salted PBKDF2-HMAC-SHA256 records
   ("pbkdf2-sha256$<iterations>$<salt>$<key>"): the client derives the record from the
   typed password and the stored settings (USER_SELECT_SALT) and the database compares
   records; no procedure hands a record out. User 1 is the built-in superuser; it has no
   password until the station setup sets one (USER_PASSWORD_UPDATE). */

create table USERS (
  ID D_ID not null primary key,
  NAME D_NAME,
  FIRST_NAME D_TEXT50,
  SURNAME D_TEXT50,
  LOGIN D_TEXT20 not null,
  PASSW varchar(200),
  IS_ENABLED D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_USERS_LOGIN on USERS computed by (upper(LOGIN));

create sequence GEN_USERS;
alter sequence GEN_USERS restart with 300;

set term ^ ;

/* The settings part of a password record (up to its last "$"); Null for anything else. */
create procedure USER_PASSW_SETTINGS (PASSW varchar(200))
returns (SETTINGS varchar(200))
as
declare variable P1 integer;
declare variable P2 integer;
declare variable P3 integer;
begin
  SETTINGS = null;
  if (PASSW is null or PASSW not starting with 'pbkdf2-sha256$') then exit;
  P1 = position('$' in PASSW);
  P2 = position('$', PASSW, P1 + 1);
  if (P2 = 0) then exit;
  P3 = position('$', PASSW, P2 + 1);
  if (P3 = 0 or P3 = char_length(PASSW) or position('$', PASSW, P3 + 1) > 0) then exit;
  SETTINGS = substring(PASSW from 1 for P3 - 1);
end^

/* Every user, enabled or not, the built-in user 1 included; no password data. */
create procedure USER_SELECT_LIST
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  FIRST_NAME D_TEXT50, SURNAME D_TEXT50, IS_ENABLED D_FLAG, LOGIN D_TEXT20)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, FIRST_NAME, SURNAME, IS_ENABLED, LOGIN
      from USERS where IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :FIRST_NAME, :SURNAME, :IS_ENABLED, :LOGIN
  do suspend;
end^

/* What a login needs to derive the password record: the stored settings of that login;
   Null when there is no such login or it has no password. Logins compare without case. */
create procedure USER_SELECT_SALT (LOGIN D_TEXT20)
returns (PASSW_SALT varchar(200))
as
declare variable STORED varchar(200);
begin
  PASSW_SALT = null;
  select first 1 PASSW from USERS where upper(LOGIN) = upper(trim(:LOGIN)) and IS_DELETED = 0 order by ID
    into :STORED;
  execute procedure USER_PASSW_SETTINGS(:STORED) returning_values :PASSW_SALT;
end^

/* The login check. NEW_ID: the user's id; -1 no such login, -2 wrong password,
   -3 inactive, checked in that order, so that only someone who knows the password
   learns that the account is inactive. */
create procedure USER_SELECT_BY_LOGIN (LOGIN D_TEXT20, PASSW varchar(200))
returns (NEW_ID D_ID, FIRST_NAME D_TEXT50, SURNAME D_TEXT50, IS_ENABLED D_FLAG)
as
declare variable U_ID D_ID;
declare variable STORED varchar(200);
declare variable ENABLED D_FLAG;
declare variable U_FIRST D_TEXT50;
declare variable U_SUR D_TEXT50;
begin
  NEW_ID = -1;
  select first 1 ID, PASSW, IS_ENABLED, FIRST_NAME, SURNAME from USERS
  where upper(LOGIN) = upper(trim(:LOGIN)) and IS_DELETED = 0 order by ID
  into :U_ID, :STORED, :ENABLED, :U_FIRST, :U_SUR;
  if (U_ID is null) then exit;
  NEW_ID = -2;
  if (STORED is null or PASSW is null or STORED <> PASSW) then exit;
  NEW_ID = -3;
  if (ENABLED = 0) then exit;
  NEW_ID = U_ID;
  FIRST_NAME = U_FIRST;
  SURNAME = U_SUR;
  IS_ENABLED = ENABLED;
end^

/* A user: insert, update or delete. PASSW is a password record or empty: empty keeps
   the stored password. Built-in users are never written here (STATUS 0); a text that
   is not a record is refused (STATUS 0), so a password never lands in the clear.
   -1: another user has that login. */
create procedure USER_INSERT_UPDATE (
  ID D_ID, FIRST_NAME D_TEXT50, SURNAME D_TEXT50, LOGIN D_TEXT20, PASSW varchar(200), IS_ENABLED D_FLAG,
  IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable SETTINGS varchar(200);
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID between 1 and 300) then exit;
  FIRST_NAME = trim(FIRST_NAME);
  SURNAME = trim(SURNAME);
  LOGIN = trim(LOGIN);
  if (PASSW = '') then PASSW = null;
  if (PASSW is not null) then
  begin
    execute procedure USER_PASSW_SETTINGS(:PASSW) returning_values :SETTINGS;
    if (SETTINGS is null) then exit;
  end
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (exists (select 1 from USERS u where upper(u.LOGIN) = upper(:LOGIN) and u.IS_DELETED = 0)) then
    begin
      STATUS = -1;
      exit;
    end
    NEW_ID = next value for GEN_USERS;
    insert into USERS (ID, NAME, FIRST_NAME, SURNAME, LOGIN, PASSW, IS_ENABLED, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, trim(coalesce(:SURNAME, '') || ' ' || coalesce(:FIRST_NAME, '')), :FIRST_NAME, :SURNAME, :LOGIN,
            :PASSW, coalesce(:IS_ENABLED, 1), 0, current_timestamp, :ID_USER);
    STATUS = 1;
    exit;
  end
  if (not exists (select 1 from USERS where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    /* Rows keep their authors: a user is only marked, never removed. */
    update USERS set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from USERS u where upper(u.LOGIN) = upper(:LOGIN) and u.ID <> :ID and u.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  update USERS set NAME = trim(coalesce(:SURNAME, '') || ' ' || coalesce(:FIRST_NAME, '')), FIRST_NAME = :FIRST_NAME,
    SURNAME = :SURNAME, LOGIN = :LOGIN, PASSW = coalesce(:PASSW, PASSW), IS_ENABLED = coalesce(:IS_ENABLED, 1),
    EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* Sets the password record of one user (the station setup for user 1). STATUS 2 done;
   0 no such user or not a password record. */
create procedure USER_PASSWORD_UPDATE (ID D_ID, PASSW varchar(200), ID_USER D_ID)
returns (STATUS D_STATUS)
as
declare variable SETTINGS varchar(200);
begin
  STATUS = 0;
  execute procedure USER_PASSW_SETTINGS(:PASSW) returning_values :SETTINGS;
  if (SETTINGS is null) then exit;
  if (not exists (select 1 from USERS where ID = :ID and IS_DELETED = 0)) then exit;
  update USERS set PASSW = :PASSW, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
  STATUS = 2;
end^

set term ; ^

/* The built-in superuser: full access everywhere; no password until the setup sets one. */
insert into USERS (ID, NAME, FIRST_NAME, SURNAME, LOGIN, PASSW, IS_ENABLED, ID_AUTHOR)
values (1, 'Administrator Tarvalo', 'Tarvalo', 'Administrator', 'admin', null, 1, 1);

commit;
